import QtQuick 2.11
import "../Base"
import "../Base/Spacing.js" as Spacing
import "Presenter.mjs" as Module

// The account page.
Item {
    id: view
    objectName: "accountScreen"
    property var presenter: new Module.AccountPresenter()
    readonly property bool logoVisible: false
    readonly property color backgroundColor: Theme.surface

    function activate(parent) { presenter.activate(view, parent); }
    function deactivate() { presenter.deactivate(); }

    function updateState(oldState, newState) {
        nameItem.visible = newState.showName;
        nameItem.value = newState.name;
        subscriptionItem.visible = newState.showSubscriptionInfo;
        subscriptionItem.value = newState.subscriptionName;
        expirationItem.visible = newState.showExpirationDate;
        expirationItem.value = newState.expirationDate;
        timeItem.visible = newState.showTimeLimit;
        timeItem.value = newState.timeLimit;
        dataItem.visible = newState.showDataLimit;
        dataItem.value = newState.dataLimit;
        logsButton.visible = newState.showConnectionLog;
        killSwitch.visible = newState.showVPNKillSwitch;
        killSwitch.checked = newState.vpnKillSwitchEnabled;
        subscribeButton.visible = newState.showRenewSubscriptionButton || newState.showSubscribeButton;
        if (newState.showSubscribeButton)
            subscribeButton.text = qsTr("SUBSCRIBE");
        else if (newState.showRenewSubscriptionButton)
            subscribeButton.text = qsTr("RENEW SUSBCRIPTION");
        logoutButton.visible = newState.showLogoutButton;
        manageButton.visible = newState.showManageAccountButton;
        Spacing.fit(topColumn, bottomColumn, topColumn.children, bottomColumn.children);
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.surface
    }

    Column {
        id: topColumn
        y: 52
        width: parent.width
        ValueItem { id: nameItem; objectName: "accountName"; title: qsTr("Account") }
        ValueItem { id: subscriptionItem; objectName: "subscriptionName"; title: qsTr("Subscription") }
        ValueItem { id: expirationItem; objectName: "expirationDate"; title: qsTr("Subscription expiration") }
        ValueItem { id: timeItem; objectName: "timeLimit"; title: qsTr("Connection time limit") }
        ValueItem { id: dataItem; objectName: "dataLimit"; title: qsTr("Data transfer limit") }
    }

    Column {
        id: bottomColumn
        width: parent.width
        anchors.bottom: parent.bottom
        ButtonItem {
            id: manageButton
            objectName: "manageAccountButton"
            text: qsTr("MANAGE ACCOUNT")
            onClicked: view.presenter.manageAccountClicked()
        }
        ButtonItem {
            id: subscribeButton
            objectName: "subscribeButton"
            text: qsTr("RENEW SUSBCRIPTION")
            onClicked: view.presenter.subscribeClicked()
        }
        SwitchItem {
            id: killSwitch
            objectName: "killSwitchItem"
            text: qsTr("VPN KILLSWITCH")
            onClicked: view.presenter.vpnKillSwitchToggled()
        }
        ButtonItem {
            id: logoutButton
            objectName: "logoutButton"
            text: qsTr("LOGOUT")
            onClicked: view.presenter.logoutClicked()
        }
        ButtonItem {
            id: logsButton
            objectName: "connectionLogButton"
            text: qsTr("CONNECTION LOG")
            onClicked: view.presenter.logsClicked()
        }
        ButtonItem {
            id: aboutButton
            objectName: "aboutButton"
            text: qsTr("ABOUT")
            onClicked: view.presenter.aboutClicked()
        }
    }
}
