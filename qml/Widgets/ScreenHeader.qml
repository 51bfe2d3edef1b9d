import QtQuick 2.11
import "../Base"

// The header of a screen below the title bar: a back or close button, the title and a separator
// 100 px from the top.
Item {
    id: header
    property alias title: titleText.text
    property alias image: button.image
    property alias buttonObjectName: button.objectName
    property color titleColor: Theme.onBlue
    property color separatorColor: Theme.onBlueSeparator
    property int titlePixelSize: 20
    signal buttonClicked()
    width: parent ? parent.width : 360
    height: 101

    Row {
        x: 16
        y: 60
        spacing: 12
        ImageButton {
            id: button
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            mirrorInRightToLeft: true
            focusPolicy: Qt.NoFocus
            onClicked: header.buttonClicked()
        }
        Text {
            id: titleText
            anchors.verticalCenter: parent.verticalCenter
            width: header.width - 16 - 24 - 12 - 16
            color: header.titleColor
            font.family: Theme.regular
            font.pixelSize: header.titlePixelSize
            lineHeight: 24
            lineHeightMode: Text.FixedHeight
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
            elide: Text.ElideRight
        }
    }

    Rectangle {
        y: 100
        width: parent.width
        height: 1
        color: header.separatorColor
    }
}
