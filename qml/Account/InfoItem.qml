import QtQuick 2.11
import "../Base"

// A grey text, clickable while enabled.
Item {
    id: item
    property alias value: label.text
    property int padding: 16
    signal clicked()
    width: parent ? parent.width : 360
    height: label.height + 2 * padding

    Rectangle { width: parent.width; height: 1; color: Theme.itemSeparator }

    Text {
        id: label
        x: 16
        width: item.width - 32
        anchors.verticalCenter: parent.verticalCenter
        color: item.enabled ? (area.pressed ? Theme.textMutedPressed : area.containsMouse ? Theme.textMutedHovered : Theme.textMuted) : Theme.textMuted
        font.family: Theme.regular
        font.pixelSize: 14
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: item.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (item.enabled) item.clicked()
    }
}
