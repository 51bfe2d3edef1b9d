import QtQuick 2.11
import QtTest 1.2
import "../../qml/API/Account.mjs" as AccountApi
import "../../qml/API/VPN.mjs" as VPNApi
import "../../qml/API/Provider.mjs" as ProviderApi
import "../../qml/API/Configurations.mjs" as ConfigurationsApi
import "../../qml/API/Alerts.mjs" as AlertsApi
import "../../qml/API/Banner.mjs" as BannerApi
import "../../qml/API/Notifications.mjs" as NotificationsApi
import "../../qml/API/VPNStatistics.mjs" as VPNStatisticsApi
import "../../qml/API/Settings.mjs" as SettingsApi
import "../../qml/API/VPNEvents.mjs" as VPNEventsApi
import "../../qml/API/PlatformLinks.mjs" as PlatformLinksApi
import "../../qml/API/Features.mjs" as FeaturesApi
import "FakeWrappers.mjs" as Fakes

TestCase {
    name: "Wrappers"

    property var fakes: null
    Component { id: fakesComponent; FakeModules {} }

    function init() {
        fakes = createTemporaryObject(fakesComponent, this);
    }

    // A delegate that records every call made on it as "method(arguments)".
    function recorder(log, label) {
        return new Proxy({}, {
            get(target, property) {
                if (property in target)
                    return target[property];
                return (...args) => log.push((label ? label + ":" : "") + String(property) + "(" + args.map(String).join(",") + ")");
            }
        });
    }

    function test_one_shot_login_and_registration_end_together() {
        const log = [];
        const account = new AccountApi.Account(fakes.account, Fakes.localization);
        const first = recorder(log, "first");
        const second = recorder(log, "second");
        account.doRegister(second, "", "a@b.c", "pw", "");
        account.doLogin(first, "", "a@b.c", "", "pw");
        account.doLogin(first, "", "a@b.c", "", "pw");
        fakes.account.loginOrRegistrationSucceed();
        compare(log, ["first:onAccountLoginSucceed()", "first:onAccountLoginSucceed()", "second:onAccountRegisterSucceed()"]);
        fakes.account.loginOrRegistrationFailed("late");
        compare(log.length, 3, "both lists were emptied");
    }

    function test_cancel_leaves_the_request_running_and_answers_nobody() {
        const log = [];
        const account = new AccountApi.Account(fakes.account, Fakes.localization);
        const delegate = recorder(log);
        const other = recorder(log, "other");
        account.doLogin(delegate, "", "", "", "");
        account.doLogin(other, "", "", "", "");
        account.cancelLogin(delegate);
        compare(fakes.calls, ["Account.doLogin(,,,)", "Account.doLogin(,,,)"]);
        fakes.account.loginOrRegistrationFailed("Please provide credentials");
        compare(log, ["other:onAccountLoginFailed(Please provide credentials)"]);

        account.doRecoveryPassword(delegate, "a@b.c");
        account.cancelRecoveryPassword(delegate);
        fakes.account.passwordRecoverySucceed("sent");
        account.doLogout(delegate);
        account.cancelLogout(delegate);
        fakes.account.logoutSucceed();
        compare(log.length, 1);
    }

    function test_copy_dispatch_calls_those_watching_when_it_began() {
        const log = [];
        const account = new AccountApi.Account(fakes.account, Fakes.localization);
        const late = recorder(log, "late");
        const leaving = { onAccountChanged() { log.push("leaving"); account.unwatchForChanges(leaving); account.watchForChanges(late); } };
        const staying = recorder(log, "staying");
        account.watchForChanges(leaving);
        account.watchForChanges(staying);
        fakes.account.accountChanged();
        compare(log, ["leaving", "staying:onAccountChanged()"]);
        log.length = 0;
        fakes.account.accountChanged();
        compare(log, ["staying:onAccountChanged()", "late:onAccountChanged()"]);
    }

    function test_live_dispatch_reaches_a_delegate_added_meanwhile() {
        const log = [];
        const configurations = new ConfigurationsApi.Configurations(fakes.configurations, Fakes.localization);
        const late = recorder(log, "late");
        const first = { onSelectedConfigurationChanged(configuration) {
            log.push("first");
            if (log.length === 2)
                configurations.watchForSelectedConfiguration(late);
        } };
        configurations.watchForSelectedConfiguration(first);
        compare(log, ["first"], "watching answers at once");
        fakes.configurations.selected = { uid: "a" };
        compare(log.length, 4);
        compare(log[2], "late:onSelectedConfigurationChanged([object Object])", "the watch answered at once");
        compare(log[3], "late:onSelectedConfigurationChanged([object Object])", "the live dispatch went on to it");
    }

    function test_vpn_replays_the_last_status_and_notification() {
        const log = [];
        const vpn = new VPNApi.VPN(fakes.vpn, Fakes.localization);
        vpn.watchForStatuses(recorder(log, "early"));
        vpn.watchForEvents(recorder(log, "early"));
        compare(log, ["early:onVPNAvailable(false)", "early:onVPNNotification(true,Not running)"]);

        log.length = 0;
        fakes.vpn.vpnConnected("Germany");
        fakes.vpn.vpnNotification(true, "Connected to Germany");
        fakes.vpn.vpnError("lost");
        fakes.vpn.forceLogout();
        compare(log, ["early:onVPNConnected(Germany)", "early:onVPNNotification(true,Connected to Germany)",
                      "early:onVPNError(lost)", "early:onForceLogout()"]);

        log.length = 0;
        vpn.watchForStatuses(recorder(log, "late"));
        vpn.watchForEvents(recorder(log, "late"));
        compare(log, ["late:onVPNConnected(Germany)", "late:onVPNNotification(true,Connected to Germany)"],
                "errors and forced logouts are never replayed");

        log.length = 0;
        fakes.vpn.isVPNAvailable = true;
        const fresh = [];
        vpn.watchForStatuses(recorder(fresh));
        compare(fresh, ["onVPNConnected(Germany)", "onVPNAvailable(true)"],
                "availability is read when the signal comes, and does not hide the connection it came in");

        log.length = 0;
        fakes.vpn.vpnDisconnected();
        vpn.watchForStatuses(recorder(log, "after"));
        compare(log, ["early:onVPNDisconnected()", "late:onVPNDisconnected()", "after:onVPNDisconnected()"]);
    }

    function test_vpn_connected_time_and_address_answer_at_once() {
        const log = [];
        const vpn = new VPNApi.VPN(fakes.vpn, Fakes.localization);
        fakes.vpn.connectedTime = "00:01";
        vpn.watchForConnectedTime(recorder(log));
        vpn.watchForConnectedAddress(recorder(log));
        compare(log, ["onVPNConnectedTimeChanged(00:01)", "onVPNConnectedAddressChanged()"]);
        vpn.doConnect();
        vpn.doDisconnect();
        compare(fakes.calls, ["VPN.connectToVPN()", "VPN.disconnectFromVPN()"]);
    }

    function test_provider_and_refresh_are_one_shot() {
        const log = [];
        const provider = new ProviderApi.Provider(fakes.provider, Fakes.localization);
        const configurations = new ConfigurationsApi.Configurations(fakes.configurations, Fakes.localization);
        const delegate = recorder(log);
        provider.doRegister(delegate);
        fakes.provider.registrationFailed("offline");
        fakes.provider.registrationSucceed();
        configurations.doRefreshConfigurations(delegate);
        configurations.cancelRefreshingConfigurations(delegate);
        fakes.configurations.onRefreshingConfigurationsSucceed();
        configurations.doRefreshConfigurations(delegate);
        fakes.configurations.onRefreshingConfigurationsFailed("bad reply");
        compare(log, ["onProviderRegistrationFailed(offline)", "onRefreshingConfigurationsFailed(bad reply)"]);
    }

    function test_alerts_data() {
        return [
            { tag: "review", emit: () => fakes.alerts.showReviewAlert(), title: "Review the Application", buttons: ["Review", "Later", "No"],
              modal: false, press: 2, pressed: "Alerts.doReviewNever()", close: "Alerts.doReviewLater()", tray: false },
            { tag: "automatic", emit: () => fakes.alerts.automaticUpdateAvailable(), title: "New version", buttons: ["UPGRADE", "CLOSE"],
              modal: false, press: 0, pressed: "Alerts.doAutomaticUpgrade()", close: null, tray: true },
            { tag: "manual", emit: () => fakes.alerts.manualUpdateAvailable("https://x.example/get"), title: "New version",
              buttons: ["UPGRADE", "CLOSE"], modal: false, press: 0, pressed: "Alerts.doManualUpgrade(https://x.example/get)", close: null, tray: true },
            { tag: "forced automatic", emit: () => fakes.alerts.forceAutomaticUpgrade(), title: "New version", buttons: ["UPGRADE"],
              modal: true, press: 0, pressed: "Alerts.doAutomaticUpgrade()", close: null, tray: true },
            { tag: "forced manual", emit: () => fakes.alerts.forceManualUpgrade("https://x.example/get"), title: "New version",
              buttons: ["UPGRADE"], modal: true, press: 0, pressed: "Alerts.doManualUpgrade(https://x.example/get)", close: null, tray: true }
        ];
    }

    function test_alerts(data) {
        const order = [];
        const alerts = new AlertsApi.Alerts(fakes.alerts, Fakes.localization);
        let shown = null;
        alerts.watchForAlerts({ onShowAlert(title, message, buttons, actions, modal, close) {
            order.push("alert");
            shown = { title: title, buttons: buttons, actions: actions, modal: modal, close: close };
        }, onShowVPNRatingAlert() {} });
        alerts.watchForNotifications({ onShowTrayNotification(title, message, error) { order.push("tray:" + title + ":" + error); } });
        data.emit();
        compare(shown.title, data.title);
        compare(shown.buttons, data.buttons);
        compare(shown.modal, data.modal);
        compare(order, data.tray ? ["alert", "tray:New version:false"] : ["alert"], "the alert comes before the tray notification");
        shown.actions[data.press]();
        compare(fakes.calls, [data.pressed]);
        if (data.close === null) {
            compare(shown.close, null);
        } else {
            shown.close();
            compare(fakes.calls[1], data.close);
        }
        if (shown.actions.length === 2)
            compare(shown.actions[1], "close");
    }

    function test_rating_alert_and_quiet_signals() {
        const log = [];
        const alerts = new AlertsApi.Alerts(fakes.alerts, Fakes.localization);
        alerts.watchForAlerts(recorder(log));
        fakes.alerts.showVPNRatingAlert();
        fakes.alerts.showVPNRatingSentAlert();
        compare(log, ["onShowVPNRatingAlert()"]);
        alerts.doQuit();
        alerts.doVPNRatingResult(true, "");
        compare(fakes.calls, ["Alerts.doQuitApplication()", "Alerts.doVPNRatingResult(true,)"]);
    }

    function test_banner_image_address() {
        const log = [];
        const banner = new BannerApi.Banner(fakes.banner, Fakes.localization);
        banner.watchForChanges(recorder(log));
        fakes.banner.isBannerAvailable = true;
        fakes.banner.isBannerVisible = true;
        fakes.banner.bannerImage = "/home/u/banner.png";
        fakes.banner.bannerChanged();
        compare(log, ["onBannerChanged(false,)", "onBannerChanged(true,file:////home/u/banner.png)"]);
    }

    function test_notifications_ask_the_module_when_watched() {
        const log = [];
        const notifications = new NotificationsApi.Notifications(fakes.notifications, Fakes.localization);
        const delegate = recorder(log);
        notifications.watchForNotifications(delegate);
        compare(fakes.calls, ["Notifications.doCheckForNotifications()"]);
        fakes.notifications.notificationAvailable("n1", "Title", "Text", ["Open"], ["https://x.example"]);
        notifications.unwatchForNotifcations(delegate);
        fakes.notifications.notificationAvailable("n2", "Title", "Text", ["Open"], ["https://x.example"]);
        compare(log, ["onNotificationAvailable(n1,Title,Text,Open,https://x.example)"]);
    }

    function test_small_wrappers_forward() {
        const log = [];
        const statistics = new VPNStatisticsApi.VPNStatistics(fakes.vpnStatistics, Fakes.localization);
        const settings = new SettingsApi.Settings(fakes.settings, Fakes.localization);
        const events = new VPNEventsApi.VPNEvents(fakes.vpnEvents, Fakes.localization);
        const links = new PlatformLinksApi.PlatformLinks(fakes.platformLinks, Fakes.localization);
        const features = new FeaturesApi.Features(fakes.features, Fakes.localization);
        const delegate = recorder(log);
        statistics.watchForChanges(delegate);
        settings.watchForVPNKillSwitch(delegate);
        links.watchForPlatformLinks(delegate);
        events.watchForVPNEvents({ onVPNEventsChanged(model) { log.push(model === fakes.vpnEvents.vpnEvents ? "events" : "other"); } });
        fakes.vpnStatistics.timeLimit = "1 hours";
        fakes.vpnStatistics.dataLimit = "1.00 kB";
        fakes.settings.vpnKillSwitchChanged();
        fakes.platformLinks.platformLinks = [{ click_url: "https://x.example" }];
        compare(log, ["events", "onVPNStatisticsChanged()", "onVPNStatisticsChanged()", "onVPNKillSwitchChanged()", "onPlatformLinksChanged()"]);
        compare(statistics.timeLimit(), "1 hours");
        compare(features.infoURL(), "https://lumatrel.example/");
        features.doOpenBrowser("https://x.example");
        settings.doEnableVPNKillSwitch();
        compare(fakes.calls, ["Features.doOpenBrowser(https://x.example)", "Settings.doEnableVPNKillSwitch()"]);
    }
}
