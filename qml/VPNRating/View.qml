import QtQuick 2.11
import QtQuick.Controls 2.3
import "../Base"
import "../Widgets"
import "Presenter.mjs" as Module

// The rating of the last connection, over a dimmed window.
Item {
    id: view
    property var presenter: new Module.VPNRatingPresenter()
    visible: false
    opacity: 0
    state: "invisible"

    function activate(parent) { presenter.activate(view, parent); }
    function deactivate() { presenter.deactivate(); }

    function updateState(oldState, newState) {
        likeButton.highlighted = newState.thumbsUpSelected;
        dislikeButton.highlighted = newState.thumbsDownSelected;
        submitButton.visible = newState.submitEnabled;
        if (messageArea.text !== newState.message)
            messageArea.text = newState.message;
    }

    MouseArea {
        objectName: "ratingBackground"
        anchors.fill: parent
        onClicked: view.presenter.onCloseClicked()
        Rectangle { anchors.fill: parent; color: Theme.dimmedBackdrop }
    }

    Rectangle {
        objectName: "ratingPanel"
        width: 300
        height: panelColumn.height
        anchors.centerIn: parent
        radius: 2
        color: Theme.surface

        MouseArea { anchors.fill: parent }

        Column {
            id: panelColumn
            width: parent.width
            topPadding: 18
            bottomPadding: 8

            Text {
                x: 24
                width: parent.width - 48
                text: qsTr("Rate the connection")
                color: Theme.alertTitle
                font.family: Theme.bold
                font.bold: true
                font.pixelSize: 20
                lineHeight: 24
                lineHeightMode: Text.FixedHeight
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Item { width: 1; height: 12 }
            Text {
                x: 24
                width: parent.width - 48
                text: qsTr("How was the connection quality?")
                color: Theme.textDark
                font.family: Theme.regular
                font.pixelSize: 16
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Item { width: 1; height: 16 }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 50
                ThumbButton {
                    id: likeButton
                    objectName: "likeButton"
                    kind: "like"
                    onClicked: view.presenter.onThumbsUpClicked()
                }
                ThumbButton {
                    id: dislikeButton
                    objectName: "dislikeButton"
                    kind: "dislike"
                    onClicked: view.presenter.onThumbsDownClicked()
                }
            }
            Item { width: 1; height: 16 }
            ScrollView {
                x: 24
                width: parent.width - 48
                height: 120
                background: Rectangle {
                    border.width: 1
                    border.color: messageArea.activeFocus ? Theme.fieldBorderFocused : Theme.fieldBorder
                    radius: 2
                }
                TextArea {
                    id: messageArea
                    objectName: "ratingMessage"
                    wrapMode: TextEdit.Wrap
                    font.family: Theme.regular
                    font.pixelSize: 16
                    color: activeFocus ? Theme.textDark : Theme.textDarkIdle
                    selectionColor: Theme.textDark
                    selectedTextColor: Theme.surface
                    selectByMouse: true
                    background: Item {}
                    horizontalAlignment: TextEdit.AlignLeft
                    onEditingFinished: view.presenter.onMessageEntered(text)
                    Text {
                        anchors.fill: parent
                        anchors.margins: parent.padding
                        visible: messageArea.text === "" && !messageArea.activeFocus
                        text: qsTr("Tell us more")
                        color: Theme.fieldPlaceholder
                        font: messageArea.font
                        horizontalAlignment: messageArea.horizontalAlignment
                    }
                }
            }
            Item { width: 1; height: 16 }
            Item {
                width: parent.width
                height: 36
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    layoutDirection: Qt.RightToLeft
                    TextButton {
                        objectName: "ratingCloseButton"
                        focusPolicy: Qt.StrongFocus
                        text: qsTr("Close")
                        onClicked: view.presenter.onCloseClicked()
                    }
                    TextButton {
                        id: submitButton
                        objectName: "ratingSubmitButton"
                        focusPolicy: Qt.StrongFocus
                        text: qsTr("Submit")
                        visible: false
                        onClicked: view.presenter.onSubmitClicked()
                    }
                }
            }
        }
    }

    states: [
        State { name: "visible"; PropertyChanges { target: view; opacity: 1 } },
        State { name: "invisible"; PropertyChanges { target: view; opacity: 0 } }
    ]
    transitions: [
        Transition {
            to: "visible"
            SequentialAnimation {
                PropertyAction { target: view; property: "visible"; value: true }
                ScriptAction { script: view.presenter.onCleanup() }
                NumberAnimation { property: "opacity"; duration: Theme.animationDuration }
            }
        },
        Transition {
            to: "invisible"
            SequentialAnimation {
                NumberAnimation { property: "opacity"; duration: Theme.animationDuration }
                PropertyAction { target: view; property: "visible"; value: false }
            }
        }
    ]
}
