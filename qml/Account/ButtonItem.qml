import QtQuick 2.11
import QtQuick.Controls 2.3
import "../Base"

// A full-width text button with a line along its top.
AbstractButton {
    id: item
    padding: 16
    leftPadding: 0
    rightPadding: 0
    width: parent ? parent.width : 360
    height: label.height + 2 * padding
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    background: Rectangle {
        color: item.visualFocus ? Theme.focusHighlight : "transparent"
        Rectangle { width: parent.width; height: 1; color: Theme.itemSeparator }
    }
    contentItem: Item {
        Text {
            id: label
            x: 16
            width: item.width - 32
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            color: item.pressed ? Theme.accentPressed : item.hovered ? Theme.accentHovered : Theme.accent
            font.family: Theme.regular
            font.pixelSize: 14
            font.letterSpacing: 1
            lineHeight: 16
            lineHeightMode: Text.FixedHeight
            horizontalAlignment: Text.AlignLeft
        }
    }
}
