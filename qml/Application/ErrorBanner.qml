import QtQuick 2.11
import QtGraphicalEffects 1.0
import "../Base"
import "../Widgets"

// A transient error line at the bottom edge: slides in, then stays 3000 ms after its last text.
Item {
    id: banner
    property int parentHeight: 640
    property int animationDuration: 300
    property alias text: label.text
    height: label.height + 36
    y: parentHeight
    opacity: 0
    visible: false

    // The hide timer starts once the banner has slid in; a new text while it is shown restarts it.
    function show(error) {
        label.text = error;
        if (state === "shown")
            hideTimer.restart();
        else
            state = "shown";
    }

    function hide() {
        hideTimer.stop();
        state = "hidden";
    }

    Timer {
        id: hideTimer
        objectName: "errorHideTimer"
        interval: banner.animationDuration * 10
        onTriggered: banner.hide()
    }

    RectangularGlow {
        anchors.fill: background
        anchors.topMargin: -2
        glowRadius: 2
        color: Theme.panelShadow
    }

    Rectangle {
        id: background
        anchors.fill: parent
        color: Theme.errorBanner
        MouseArea {
            anchors.fill: parent
            onClicked: banner.hide()
        }
    }

    Text {
        id: label
        objectName: "errorText"
        anchors.left: parent.left
        anchors.right: closeButton.left
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.errorText
        font.family: Theme.regular
        font.pixelSize: 16
        lineHeight: 19
        lineHeightMode: Text.FixedHeight
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
    }

    ImageButton {
        id: closeButton
        objectName: "errorCloseButton"
        width: 24
        height: 24
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        image: "/titlebar/close"
        onClicked: banner.hide()
    }

    states: [
        State { name: "shown"; PropertyChanges { target: banner; y: banner.parentHeight - banner.height; opacity: 1 } },
        State { name: "hidden"; PropertyChanges { target: banner; y: banner.parentHeight; opacity: 0 } }
    ]
    transitions: [
        Transition {
            to: "shown"
            SequentialAnimation {
                PropertyAction { target: banner; property: "visible"; value: true }
                NumberAnimation { properties: "y,opacity"; duration: banner.animationDuration; easing.type: Easing.Linear }
                ScriptAction { script: hideTimer.restart() }
            }
        },
        Transition {
            to: "hidden"
            SequentialAnimation {
                NumberAnimation { properties: "y,opacity"; duration: banner.animationDuration; easing.type: Easing.Linear }
                PropertyAction { target: banner; property: "visible"; value: false }
            }
        }
    ]
}
