import QtQuick 2.11
import QtQuick.Controls 2.3
import "../Base"

// The main white button; its image carries the drop shadow, hence the extra size.
Button {
    id: button
    property alias fadeState: fade.state
    implicitWidth: 292
    implicitHeight: 68
    focusPolicy: Qt.TabFocus
    hoverEnabled: true

    FadeState { id: fade; target: button }

    contentItem: Text {
        text: button.text
        color: Theme.whiteButtonText
        font.family: Theme.regular
        font.pixelSize: 18
        lineHeight: 21
        lineHeightMode: Text.FixedHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        bottomPadding: 6
    }
    background: Image {
        anchors.fill: parent
        source: button.pressed ? "/common/button-white-268-pressed.png" : "/common/button-white-268.png"
        opacity: button.visualFocus ? 0.9 : 1
    }
}
