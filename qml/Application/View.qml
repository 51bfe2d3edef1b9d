import QtQuick 2.11
import QtQuick.Controls 2.3
import QtQuick.Window 2.3
import QtGraphicalEffects 1.0
import com.orsolansolutions.vpnclient 1.0
import "../Base"
import "../Widgets"
import "../Titlebar" as Titlebar
import "../VPNRating" as VPNRating
import "../Localization.js" as Localization
import "../API/Features.mjs" as FeaturesApi
import "../API/Provider.mjs" as ProviderApi
import "../API/Account.mjs" as AccountApi
import "../API/VPN.mjs" as VPNApi
import "../API/Configurations.mjs" as ConfigurationsApi
import "../API/VPNStatistics.mjs" as VPNStatisticsApi
import "../API/Settings.mjs" as SettingsApi
import "../API/VPNEvents.mjs" as VPNEventsApi
import "../API/Banner.mjs" as BannerApi
import "../API/Notifications.mjs" as NotificationsApi
import "../API/Alerts.mjs" as AlertsApi
import "../API/PlatformLinks.mjs" as PlatformLinksApi
import "Presenter.mjs" as ApplicationModule

// The program's one window: hosts the current screen and slides screens in and out, shows the
// error banner and the alert queue, and holds the title bar, the rating overlay and the tray icon.
RootWindow {
    id: root
    objectName: "rootWindow"

    property var modules: null
    property var presenter: null
    property var currScreen: null
    property var currRootScreen: null
    property int animationDuration: Theme.animationDuration
    property var trayIcon: null

    fixedWidth: 360
    fixedHeight: 640
    width: 360
    height: 640
    visible: false
    color: Theme.brandBlue

    Behavior on color { ColorAnimation { duration: root.animationDuration } }

    function createModules() {
        const texts = Localization.table();
        return {
            localization: texts,
            features: new FeaturesApi.Features(ModuleFeatures, texts),
            provider: new ProviderApi.Provider(ModuleProvider, texts),
            account: new AccountApi.Account(ModuleAccount, texts),
            vpn: new VPNApi.VPN(ModuleVPN, texts),
            configurations: new ConfigurationsApi.Configurations(ModuleConfigurations, texts),
            vpnStatistics: new VPNStatisticsApi.VPNStatistics(ModuleVPNStatistics, texts),
            settings: new SettingsApi.Settings(ModuleSettings, texts),
            vpnEvents: new VPNEventsApi.VPNEvents(ModuleVPNEvents, texts),
            banner: new BannerApi.Banner(ModuleBanner, texts),
            notifications: new NotificationsApi.Notifications(ModuleNotifications, texts),
            alerts: new AlertsApi.Alerts(ModuleAlerts, texts),
            platformLinks: new PlatformLinksApi.PlatformLinks(ModulePlatformLinks, texts)
        };
    }

    function fontCondensedRegular() { return Theme.regular; }
    function fontCondensedBold() { return Theme.bold; }

    function activate() {
        presenter.activate(root, null);
        titlebar.activate(presenter);
        if (trayIcon)
            trayIcon.activate(presenter);
    }

    function updateState(oldState, newState) {}

    function currentPresenter() {
        return currScreen ? currScreen.presenter : null;
    }

    function isAccountGroup(name) {
        return name === "Account" || name === "Logs" || name === "About";
    }

    function showScreen(nextScreenName, from) {
        const prevScreen = currScreen;
        const prevContainer = currRootScreen;
        const prevName = prevContainer ? prevContainer.name : null;
        const right = Theme.rightToLeft ? from !== "right" : from === "right";
        const nextInGroup = isAccountGroup(nextScreenName);
        const prevInGroup = prevName !== null && isAccountGroup(prevName);

        const container = containerComponent.createObject(screenHost, {
            name: nextScreenName,
            x: prevContainer ? (right ? root.width : -root.width) : 0,
            z: nextInGroup ? 1 : 0
        });
        const next = container.screen;
        next.activate(presenter);

        logo.opacity = next.logoVisible ? 0.9 : 0;
        if (!nextInGroup)
            root.color = next.backgroundColor;

        if (prevContainer) {
            if (nextInGroup && !prevInGroup) {
                prevContainer.state = "destroyAfterDelay";
                container.state = right ? "showFromRight" : "showFromLeft";
            } else if (!nextInGroup && prevInGroup) {
                prevContainer.state = right ? "hideToLeft" : "hideToRight";
                container.state = "justShow";
            } else {
                prevContainer.state = right ? "hideToLeft" : "hideToRight";
                container.state = right ? "showFromRight" : "showFromLeft";
            }
        }
        currScreen = next;
        currRootScreen = container;
        return prevName;
    }

    function showError(error) {
        errorBanner.show(error);
    }

    function showAlert(title, message, buttons) {
        alertOverlay.active = true;
        alertOverlay.item.show(title, message, buttons);
    }

    function hideAlert() {
        if (alertOverlay.item)
            alertOverlay.item.hide();
    }

    function showVPNRatingAlert() {
        rating.activate(presenter);
        rating.state = "visible";
    }

    function hideVPNRatingAlert() {
        rating.state = "invisible";
        rating.deactivate();
    }

    // Each report of a tray yields one fresh icon. (The window's own signal is named showTrayIcon.)
    function createTrayIcon() {
        if (trayIcon) {
            trayIcon.deactivate();
            trayIcon.destroy();
            trayIcon = null;
        }
        const component = Qt.createComponent("../Tray/View.qml");
        if (component.status !== Component.Ready) {
            console.warn(component.errorString());
            return;
        }
        trayIcon = component.createObject(screenHost, { window: root });
        trayIcon.activate(presenter);
    }

    Component.onCompleted: {
        modules = createModules();
        presenter = new ApplicationModule.ApplicationPresenter(modules);
        activate();
        if (!root.startMinimized)
            root.forceActivateWindow();
        root.showTrayIcon.connect(root.createTrayIcon);
    }

    Component {
        id: containerComponent
        Item {
            id: container
            property string name: ""
            readonly property var screen: loader.item
            width: 360
            height: 640
            y: 0

            function finish() {
                if (container.screen)
                    container.screen.deactivate();
                container.destroy();
            }

            Loader {
                id: loader
                anchors.fill: parent
                asynchronous: false
                source: Qt.resolvedUrl("../" + container.name + "/View.qml")
            }

            states: [
                State { name: "showFromRight"; PropertyChanges { target: container; x: 0 } },
                State { name: "showFromLeft"; PropertyChanges { target: container; x: 0 } },
                State { name: "hideToLeft"; PropertyChanges { target: container; x: -360 } },
                State { name: "hideToRight"; PropertyChanges { target: container; x: 360 } },
                State { name: "destroyAfterDelay"; PropertyChanges { target: container; x: 0 } },
                State { name: "justShow"; PropertyChanges { target: container; x: 0 } }
            ]
            transitions: [
                Transition {
                    to: "showFromRight,showFromLeft"
                    NumberAnimation { property: "x"; duration: root.animationDuration; easing.type: Easing.Linear }
                },
                Transition {
                    to: "hideToLeft,hideToRight"
                    SequentialAnimation {
                        NumberAnimation { property: "x"; duration: root.animationDuration; easing.type: Easing.Linear }
                        ScriptAction { script: container.finish() }
                    }
                },
                Transition {
                    to: "destroyAfterDelay"
                    SequentialAnimation {
                        PauseAnimation { duration: root.animationDuration }
                        ScriptAction { script: container.finish() }
                    }
                }
            ]
        }
    }

    Item {
        id: content
        anchors.fill: parent
        LayoutMirroring.enabled: Theme.rightToLeft
        LayoutMirroring.childrenInherit: true

        Image {
            id: logo
            objectName: "backgroundLogo"
            width: 336
            height: 508
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            source: "/common/logo.png"
            mirror: Theme.rightToLeft
            opacity: 0
            Behavior on opacity { NumberAnimation { duration: root.animationDuration } }
        }

        Item {
            id: screenHost
            objectName: "screenHost"
            anchors.fill: parent
        }

        ErrorBanner {
            id: errorBanner
            objectName: "errorBanner"
            width: parent.width
            parentHeight: parent.height
            animationDuration: root.animationDuration
        }

        Titlebar.View {
            id: titlebar
            objectName: "titlebar"
            window: root
        }

        // Made when the first alert is shown, not with the window: many runs never show one.
        Loader {
            id: alertOverlay
            anchors.fill: parent
            active: false
            sourceComponent: AlertOverlay {
                objectName: "alertOverlay"
                animationDuration: root.animationDuration
                onButtonClicked: root.presenter.hideAlert(index)
                onBackgroundClicked: root.presenter.hideAlert(ApplicationModule.ActionClose)
            }
        }

        VPNRating.View {
            id: rating
            objectName: "ratingOverlay"
            anchors.fill: parent
        }
    }
}
