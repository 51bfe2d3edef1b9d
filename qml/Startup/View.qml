import QtQuick 2.11
import "../Base"
import "../Widgets"
import "Presenter.mjs" as Module

// Sign-in or registration for a user without an account.
Item {
    id: view
    objectName: "startupScreen"
    property var presenter: new Module.StartupPresenter()
    readonly property bool logoVisible: false
    readonly property color backgroundColor: Theme.brandBlue

    function activate(parent) { presenter.activate(view, parent); }
    function deactivate() { presenter.deactivate(); }

    function updateState(oldState, newState) {
        title.visible = newState.showTitle;
        subtitle.visible = newState.showSubtitle;
        loginButton.fadeState = newState.showLoginButton ? "visible" : "invisible";
        loginButton.enabled = newState.showLoginButton;
        registerButton.fadeState = newState.showRegisterButton ? "visible" : "invisible";
        registerButton.enabled = newState.showRegisterButton;
        if (!oldState) {
            loginButton.visible = newState.showLoginButton;
            registerButton.visible = newState.showRegisterButton;
        }
    }

    Column {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        topPadding: 60
        bottomPadding: 24
        spacing: 24

        Image {
            width: parent.width
            height: column.height - column.topPadding - column.bottomPadding - texts.height - buttons.height - 2 * column.spacing
            source: "/startup/logo.png"
            fillMode: Image.PreserveAspectFit
            mirror: Theme.rightToLeft
        }

        Column {
            id: texts
            width: 268
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            Text {
                id: title
                objectName: "startupTitle"
                width: parent.width
                text: qsTr("Protect your privacy with a VPN tunnel")
                color: Theme.onBlue
                font.family: Theme.bold
                font.bold: true
                font.pixelSize: 32
                lineHeight: 34
                lineHeightMode: Text.FixedHeight
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                id: subtitle
                width: parent.width
                text: qsTr("VPN Service encrypts your connection and provides you with an anonymous IP to protect your privacy.")
                color: Theme.onBlue
                font.family: Theme.regular
                font.pixelSize: 16
                lineHeight: 18
                lineHeightMode: Text.FixedHeight
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }

        Column {
            id: buttons
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            WhiteBorderlessButton {
                id: loginButton
                objectName: "loginButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("LOGIN")
                KeyNavigation.tab: registerButton
                onClicked: view.presenter.loginClicked()
            }
            WhiteFrameButton {
                id: registerButton
                objectName: "registerButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("REGISTER")
                KeyNavigation.tab: loginButton
                onClicked: view.presenter.registerClicked()
            }
        }
    }
}
