import QtQuick 2.11
import "../Base"

// A configuration's tag: its name in its colour inside a thin frame of the same colour.
Item {
    id: tag
    property var text: null
    property var color: null
    readonly property color tagColor: tag.color ? tag.color : "transparent"
    implicitWidth: label.implicitWidth + 8
    implicitHeight: label.implicitHeight + 8
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: 2
        border.width: 1
        border.color: tag.tagColor
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: tag.text ? tag.text : ""
        color: tag.tagColor
        font.family: Theme.regular
        font.pixelSize: 11
        lineHeight: 13
        lineHeightMode: Text.FixedHeight
        textFormat: Text.PlainText
    }
}
