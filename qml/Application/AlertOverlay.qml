import QtQuick 2.11
import "../Base"
import "../Widgets"

// The alert of the queue's head over a dimmed window. Buttons stand from the right edge
// leftwards, so the last button given is rightmost.
Item {
    id: overlay
    property int animationDuration: 300
    signal buttonClicked(int index)
    signal backgroundClicked()
    visible: false
    opacity: 0

    function show(title, message, buttons) {
        titleText.text = title;
        messageText.text = message;
        const texts = buttons || [];
        const items = [firstButton, secondButton, thirdButton];
        for (let index = 0; index < items.length; ++index) {
            items[index].visible = index < texts.length;
            items[index].text = index < texts.length ? texts[index] : "";
        }
        state = "shown";
    }

    function hide() {
        state = "hidden";
    }

    MouseArea {
        objectName: "alertBackground"
        anchors.fill: parent
        onClicked: overlay.backgroundClicked()
        Rectangle { anchors.fill: parent; color: Theme.dimmedBackdrop }
    }

    Rectangle {
        id: panel
        objectName: "alertPanel"
        width: 240
        height: column.height + 16
        anchors.centerIn: parent
        radius: 2
        color: Theme.surface

        MouseArea { anchors.fill: parent }

        Column {
            id: column
            width: parent.width
            topPadding: 20
            spacing: 12

            Text {
                id: titleText
                objectName: "alertTitle"
                x: 20
                width: parent.width - 40
                color: Theme.alertTitle
                font.family: Theme.bold
                font.bold: true
                font.pixelSize: 20
                lineHeight: 24
                lineHeightMode: Text.FixedHeight
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
            }

            Text {
                id: messageText
                objectName: "alertMessage"
                x: 20
                width: parent.width - 40
                color: Theme.textDark
                font.family: Theme.regular
                font.pixelSize: 15
                lineHeight: 18
                lineHeightMode: Text.FixedHeight
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
            }

            Item {
                width: parent.width
                height: 40
                Row {
                    objectName: "alertButtons"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    layoutDirection: Qt.RightToLeft
                    TextButton { id: thirdButton; objectName: "alertButton3"; visible: false; onClicked: overlay.buttonClicked(2) }
                    TextButton { id: secondButton; objectName: "alertButton2"; visible: false; onClicked: overlay.buttonClicked(1) }
                    TextButton { id: firstButton; objectName: "alertButton1"; visible: false; onClicked: overlay.buttonClicked(0) }
                }
            }
        }
    }

    states: [
        State { name: "shown"; PropertyChanges { target: overlay; opacity: 1 } },
        State { name: "hidden"; PropertyChanges { target: overlay; opacity: 0 } }
    ]
    transitions: [
        Transition {
            to: "shown"
            SequentialAnimation {
                PropertyAction { target: overlay; property: "visible"; value: true }
                NumberAnimation { property: "opacity"; duration: overlay.animationDuration }
            }
        },
        Transition {
            to: "hidden"
            SequentialAnimation {
                NumberAnimation { property: "opacity"; duration: overlay.animationDuration }
                PropertyAction { target: overlay; property: "visible"; value: false }
            }
        }
    ]
}
