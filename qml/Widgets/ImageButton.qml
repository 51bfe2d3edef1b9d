import QtQuick 2.11
import QtQuick.Controls 2.3

// A button drawn by three images: <image>.png, <image>-hovered.png and <image>-pressed.png.
AbstractButton {
    id: button
    property string image: ""
    property string suffix: ".png"
    property bool mirrorInRightToLeft: false

    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    implicitWidth: 24
    implicitHeight: 24

    contentItem: Item {}
    background: Image {
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        mirror: button.mirrorInRightToLeft && button.mirrored
        smooth: true
        source: button.image === "" ? ""
              : button.image + (button.pressed ? "-pressed" : button.hovered ? "-hovered" : "") + button.suffix
    }
}
