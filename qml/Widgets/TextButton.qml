import QtQuick 2.11
import QtQuick.Controls 2.3
import "../Base"

// A flat text button, as in alerts and the rating overlay.
AbstractButton {
    id: button
    property int pixelSize: 15
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    implicitHeight: 36
    implicitWidth: label.implicitWidth + 24

    contentItem: Text {
        id: label
        text: button.text
        color: button.pressed ? Theme.accentPressed : button.hovered ? Theme.accentHovered : Theme.accent
        font.family: Theme.bold
        font.pixelSize: button.pixelSize
        font.letterSpacing: 0.5
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }
    background: Item {}
}
