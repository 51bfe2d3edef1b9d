import QtQuick 2.11
import Qt.labs.platform 1.0
import "../Base"
import "Presenter.mjs" as Module

// The tray icon: red while idle, green while a connection is up or under way.
SystemTrayIcon {
    id: view
    property var presenter: new Module.TrayPresenter()
    property var window: null
    property var configuration: null
    tooltip: "Lumatrel"

    // The icon first, then visible: the tray item would otherwise be shown without an icon. The icon
    // is only applied once the item is complete, hence both here.
    Component.onCompleted: {
        iconSource = statusIcon("red");
        visible = true;
    }

    function statusIcon(colour) { return "qrc:/icons/ico-status-" + Qt.platform.os + "-" + colour + ".png"; }

    function activate(parent) { presenter.activate(view, parent); }
    function deactivate() { presenter.deactivate(); }

    function updateState(oldState, newState) {
        const available = newState.vpnAvailable;
        connectItem.visible = available && newState.showConnectAction;
        disconnectItem.visible = available && newState.showDisconnectAction;
        if (!oldState || oldState.showConnectAction !== newState.showConnectAction
                || oldState.showDisconnectAction !== newState.showDisconnectAction) {
            const colour = newState.showDisconnectAction && !newState.showConnectAction ? "green" : "red";
            view.iconSource = statusIcon(colour);
        }
        view.configuration = newState.configuration;
        view.tooltip = newState.statusMessage || "Lumatrel";
    }

    function windowShow() { window.forceActivateWindow(); }
    function windowHide() { window.hide(); }

    // Title and message may come from the account service: the window words the message so that
    // the desktop's notification server shows it as text too.
    function showTrayNotification(title, text, error) {
        view.showMessage(title, window.trayBalloonMessage(text),
                         error ? SystemTrayIcon.Critical : SystemTrayIcon.Information, 5000);
    }

    menu: Menu {
        id: trayMenu
        onAboutToShow: {
            const shown = view.window && view.window.visible;
            showItem.visible = !shown;
            hideItem.visible = shown;
        }
        MenuItem {
            id: connectItem
            visible: false
            text: view.configuration ? qsTr("Connect to %1").replace("%1", () => view.configuration.name) : qsTr("Connect")
            onTriggered: view.presenter.connectClicked()
        }
        MenuItem {
            id: disconnectItem
            visible: false
            text: view.configuration ? qsTr("Disconnect from %1").replace("%1", () => view.configuration.name) : qsTr("Disconnect")
            onTriggered: view.presenter.disconnectClicked()
        }
        MenuItem {
            id: showItem
            text: qsTr("Show")
            onTriggered: view.presenter.showClicked()
        }
        MenuItem {
            id: hideItem
            text: qsTr("Hide")
            onTriggered: view.presenter.hideClicked()
        }
        MenuItem {
            id: quitItem
            text: qsTr("Quit")
            onTriggered: view.presenter.quitClicked()
        }
    }
}
