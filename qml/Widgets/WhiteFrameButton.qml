import QtQuick 2.11
import QtQuick.Controls 2.3
import "../Base"

// The secondary button: a white outline on the blue background.
Button {
    id: button
    property alias fadeState: fade.state
    implicitWidth: 268
    implicitHeight: 44
    focusPolicy: Qt.TabFocus
    hoverEnabled: true

    FadeState { id: fade; target: button }

    contentItem: Text {
        text: button.text
        color: Theme.onBlue
        font.family: Theme.regular
        font.pixelSize: 18
        lineHeight: 21
        lineHeightMode: Text.FixedHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }
    background: Rectangle {
        color: button.hovered && !button.pressed ? Theme.frameButtonHovered : "transparent"
        radius: 22
        border.width: 2
        border.color: button.pressed ? Theme.frameButtonBorderPressed : (button.visualFocus ? Theme.onBlue : Theme.frameButtonBorder)
    }
}
