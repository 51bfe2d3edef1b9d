import QtQuick 2.11
import "../Base"
import "../Widgets"
import "../Account" as Account
import "../Base/Spacing.js" as Spacing
import "Presenter.mjs" as Module

// The product's pages and the version.
Item {
    id: view
    objectName: "aboutScreen"
    property var presenter: new Module.AboutPresenter()
    readonly property bool logoVisible: false
    readonly property color backgroundColor: Theme.surface

    function activate(parent) { presenter.activate(view, parent); }
    function deactivate() { presenter.deactivate(); }

    function updateState(oldState, newState) {
        termsButton.visible = newState.showTermsOfServiceButton;
        privacyButton.visible = newState.showPrivacyPolicyButton;
        supportButton.visible = newState.showSupportButton;
        infoItem.visible = newState.showInformation;
        infoItem.value = newState.information;
        infoItem.enabled = newState.infoClickable;
        Spacing.fit(topColumn, bottomColumn, topColumn.children, bottomColumn.children);
    }

    Rectangle { anchors.fill: parent; color: Theme.surface }

    ScreenHeader {
        title: qsTr("About")
        image: "/logs/back"
        buttonObjectName: "backButton"
        titleColor: Theme.textDark
        separatorColor: Theme.separator
        onButtonClicked: view.presenter.backClicked()
    }

    Column {
        id: topColumn
        y: 101
        width: parent.width
    }

    Column {
        id: bottomColumn
        width: parent.width
        anchors.bottom: parent.bottom
        Account.ButtonItem {
            id: termsButton
            objectName: "termsButton"
            text: qsTr("TERMS OF SERVICE")
            onClicked: view.presenter.termsOfServiceClicked()
        }
        Account.ButtonItem {
            id: privacyButton
            objectName: "privacyButton"
            text: qsTr("PRIVACY POLICY")
            onClicked: view.presenter.privacyPolicyClicked()
        }
        Account.ButtonItem {
            id: supportButton
            objectName: "supportButton"
            text: qsTr("SUPPORT")
            onClicked: view.presenter.supportClicked()
        }
        Account.InfoItem {
            id: infoItem
            objectName: "informationItem"
            onClicked: view.presenter.infoURLCLicked()
        }
    }
}
