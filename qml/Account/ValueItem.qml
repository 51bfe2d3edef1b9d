import QtQuick 2.11
import "../Base"

// A title and its value, as on the account page.
Column {
    id: item
    property alias title: titleText.text
    property alias value: valueText.text
    property int padding: 8
    width: parent ? parent.width : 360
    spacing: padding
    topPadding: padding
    bottomPadding: padding

    Text {
        id: titleText
        x: 16
        width: item.width - 32
        color: Theme.textMuted
        font.family: Theme.regular
        font.pixelSize: 16
        lineHeight: 19
        lineHeightMode: Text.FixedHeight
        horizontalAlignment: Text.AlignLeft
    }
    Text {
        id: valueText
        x: 16
        width: item.width - 32
        color: Theme.textDark
        font.family: Theme.bold
        font.bold: true
        font.pixelSize: 16
        lineHeight: 19
        lineHeightMode: Text.FixedHeight
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
    }
}
