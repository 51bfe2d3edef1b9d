import QtQuick 2.11
import "../Base"
import "../Widgets"
import "Presenter.mjs" as Module

// Sign-in.
Item {
    id: view
    objectName: "loginScreen"
    property var presenter: new Module.LoginPresenter()
    readonly property bool logoVisible: true
    readonly property color backgroundColor: Theme.brandDeepBlue
    readonly property string usernameText: usernameField.text
    readonly property string emailText: emailField.text
    readonly property string loginText: loginField.text
    readonly property string passwordText: passwordField.text

    function activate(parent) { presenter.activate(view, parent); }
    function deactivate() { presenter.deactivate(); }

    function fade(button, shown, loading) {
        button.fadeState = shown ? "visible" : "invisible";
        button.enabled = shown && !loading;
    }

    function updateState(oldState, newState) {
        const loading = newState.loading;
        for (const field of [usernameField, emailField, loginField, passwordField])
            field.enabled = !loading;
        usernameField.visible = newState.showUsernameField;
        emailField.visible = newState.showEmailField;
        loginField.visible = newState.showLoginField;
        passwordField.visible = newState.showPasswordField;
        fade(loginButton, !loading, loading);
        fade(forgotButton, !loading && newState.showRestorePasswordButton, loading);
        fade(appleButton, !loading && newState.showAppleSignInButton, loading);
        fade(googleButton, !loading && newState.showGoogleSignInButton, loading);
        if (!oldState) {
            forgotButton.visible = newState.showRestorePasswordButton;
            appleButton.visible = newState.showAppleSignInButton;
            googleButton.visible = newState.showGoogleSignInButton;
        }
    }

    Connections {
        target: passwordField.editor
        function onAccepted() {
            if (loginButton.enabled)
                view.presenter.loginClicked();
        }
    }

    ScreenHeader {
        title: qsTr("Login")
        image: "/common/back"
        buttonObjectName: "backButton"
        onButtonClicked: view.presenter.backClicked()
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: 22
        width: parent.width
        spacing: 24

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 24
            LineEditor {
                id: usernameField
                objectName: "usernameField"
                icon: "/credentials/username.svg"
                placeholder: qsTr("Username")
                nextTab: emailField.editor
            }
            LineEditor {
                id: emailField
                objectName: "emailField"
                icon: "/credentials/email.svg"
                placeholder: qsTr("Email")
                nextTab: loginField.editor
            }
            LineEditor {
                id: loginField
                objectName: "loginField"
                icon: "/credentials/username.svg"
                placeholder: qsTr("Username or Email")
                nextTab: passwordField.editor
            }
            LineEditor {
                id: passwordField
                objectName: "passwordField"
                icon: "/credentials/password.svg"
                placeholder: qsTr("Password")
                echoMode: TextInput.Password
                nextTab: loginButton
            }
        }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            WhiteBorderlessButton {
                id: loginButton
                objectName: "loginButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("LOGIN")
                KeyNavigation.tab: forgotButton
                onClicked: view.presenter.loginClicked()
            }
            WhiteFrameButton {
                id: forgotButton
                objectName: "forgotPasswordButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 268
                text: qsTr("FORGOT PASSWORD")
                KeyNavigation.tab: usernameField.visible ? usernameField.editor : emailField.editor
                onClicked: view.presenter.restorePasswordClicked()
            }
        }
    }

    AppleButton {
        id: appleButton
        objectName: "appleButton"
        anchors.horizontalCenter: parent.horizontalCenter
        y: googleButton.visible ? googleButton.y - 4 - height : parent.height - 16 - height
        text: qsTr("Sign in with Apple")
        onClicked: view.presenter.appleSignInClicked()
    }

    GoogleButton {
        id: googleButton
        objectName: "googleButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        text: qsTr("Sign in with Google")
        onClicked: view.presenter.googleSignInClicked()
    }
}
