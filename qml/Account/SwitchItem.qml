import QtQuick 2.11
import QtQuick.Controls 2.3
import "../Base"

// A text with a switch at the right edge. Only the switch emits clicked; the owner decides the
// checked state.
Item {
    id: item
    property alias text: label.text
    property bool checked: false
    property int padding: 16
    signal clicked()
    width: parent ? parent.width : 360
    height: Math.max(label.height, 24) + 2 * padding

    Rectangle { width: parent.width; height: 1; color: Theme.itemSeparator }

    Text {
        id: label
        x: 16
        width: item.width - 32 - 48 - 8
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.accent
        font.family: Theme.regular
        font.pixelSize: 14
        font.letterSpacing: 1
        lineHeight: 16
        lineHeightMode: Text.FixedHeight
        horizontalAlignment: Text.AlignLeft
    }

    AbstractButton {
        id: toggle
        objectName: "switch"
        width: 48
        height: 24
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        hoverEnabled: true
        onClicked: item.clicked()
        background: Rectangle {
            radius: 12
            color: item.checked ? (toggle.pressed ? Theme.accentPressed : toggle.hovered ? Theme.accentHovered : Theme.accent)
                                : (toggle.pressed ? Theme.switchOffPressed : toggle.hovered ? Theme.switchOffHovered : Theme.switchOff)
            Rectangle {
                width: 20
                height: 20
                radius: 10
                y: 2
                x: item.checked ? 26 : 1
                color: Theme.switchKnob
            }
        }
    }
}
