import QtQuick 2.11
import "../Base"
import "../Widgets"
import "Presenter.mjs" as Module

// Password recovery.
Item {
    id: view
    objectName: "recoverScreen"
    property var presenter: new Module.RecoverPresenter()
    readonly property bool logoVisible: true
    readonly property color backgroundColor: Theme.brandDeepBlue
    readonly property string emailText: emailField.text

    function activate(parent) { presenter.activate(view, parent); }
    function deactivate() { presenter.deactivate(); }

    function updateState(oldState, newState) {
        emailField.enabled = !newState.loading;
        recoverButton.fadeState = newState.loading ? "invisible" : "visible";
        recoverButton.enabled = !newState.loading;
    }

    ScreenHeader {
        title: qsTr("Recover")
        image: "/common/back"
        buttonObjectName: "backButton"
        onButtonClicked: view.presenter.backClicked()
    }

    Column {
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: 22
        width: parent.width
        spacing: 24
        LineEditor {
            id: emailField
            objectName: "emailField"
            anchors.horizontalCenter: parent.horizontalCenter
            icon: "/credentials/email.svg"
            placeholder: qsTr("Email")
            nextTab: recoverButton
        }
        WhiteBorderlessButton {
            id: recoverButton
            objectName: "recoverButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("RECOVER")
            KeyNavigation.tab: emailField.editor
            onClicked: view.presenter.recoverClicked()
        }
    }
}
