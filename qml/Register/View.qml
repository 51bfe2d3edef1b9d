import QtQuick 2.11
import "../Base"
import "../Widgets"
import "Presenter.mjs" as Module

// Registration.
Item {
    id: view
    objectName: "registerScreen"
    property var presenter: new Module.RegisterPresenter()
    readonly property bool logoVisible: true
    readonly property color backgroundColor: Theme.brandDeepBlue
    readonly property string usernameText: usernameField.text
    readonly property string emailText: emailField.text
    readonly property string passwordText: passwordField.text
    readonly property string referralCodeText: referralField.text

    function activate(parent) { presenter.activate(view, parent); }
    function deactivate() { presenter.deactivate(); }

    function fade(button, shown, loading) {
        button.fadeState = shown ? "visible" : "invisible";
        button.enabled = shown && !loading;
    }

    function updateState(oldState, newState) {
        const loading = newState.loading;
        for (const field of [usernameField, emailField, passwordField, referralField])
            field.enabled = !loading;
        usernameField.visible = newState.showUsernameField;
        emailField.visible = newState.showEmailField;
        passwordField.visible = newState.showPasswordField;
        referralField.visible = newState.showReferralCodeField;
        fade(registerButton, !loading, loading);
        fade(appleButton, !loading && newState.showAppleSignUpButton, loading);
        fade(googleButton, !loading && newState.showGoogleSignUpButton, loading);
        if (!oldState) {
            appleButton.visible = newState.showAppleSignUpButton;
            googleButton.visible = newState.showGoogleSignUpButton;
        }
        links.visible = newState.showLinks;
        links.text = newState.linksHtml;
    }

    ScreenHeader {
        title: qsTr("Registration")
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
                nextTab: passwordField.editor
            }
            LineEditor {
                id: passwordField
                objectName: "passwordField"
                icon: "/credentials/password.svg"
                placeholder: qsTr("Password")
                echoMode: TextInput.Password
                nextTab: referralField.editor
            }
            LineEditor {
                id: referralField
                objectName: "referralField"
                icon: "/credentials/discount.svg"
                placeholder: qsTr("Referral (optional)")
                nextTab: registerButton
            }
        }

        Column {
            width: parent.width
            spacing: 8
            WhiteBorderlessButton {
                id: registerButton
                objectName: "registerButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("REGISTER")
                KeyNavigation.tab: usernameField.visible ? usernameField.editor : emailField.editor
                onClicked: view.presenter.registerClicked()
            }
            // The one built-in text with links; outside texts are always plain.
            Text {
                id: links
                objectName: "registrationLinks"
                x: 30
                width: parent.width - 60
                color: Theme.onBlue
                linkColor: Theme.linkOnBlue
                font.family: Theme.regular
                font.pixelSize: 15
                lineHeight: 18
                lineHeightMode: Text.FixedHeight
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                horizontalAlignment: Text.AlignHCenter
                onLinkActivated: view.presenter.openBrowser(link)
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                    cursorShape: parent.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }
        }
    }

    AppleButton {
        id: appleButton
        objectName: "appleButton"
        anchors.horizontalCenter: parent.horizontalCenter
        y: googleButton.visible ? googleButton.y - 4 - height : parent.height - 16 - height
        text: qsTr("Sign up with Apple")
        onClicked: view.presenter.appleSignUpClicked()
    }

    GoogleButton {
        id: googleButton
        objectName: "googleButton"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        text: qsTr("Sign up with Google")
        onClicked: view.presenter.googleSignUpClicked()
    }
}
