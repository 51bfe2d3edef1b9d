import QtQuick 2.11
import QtQuick.Controls 2.3

// A like or dislike button: inactive, active while highlighted, hovered and pressed images.
AbstractButton {
    id: button
    property string kind: "like"
    property bool highlighted: false
    width: 36
    height: 36
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    background: Image {
        anchors.fill: parent
        sourceSize: Qt.size(36, 36)
        source: "/alerts/" + button.kind + "-"
                + (button.pressed ? "pressed" : button.hovered ? "hovered" : button.highlighted ? "active" : "inactive") + ".svg"
    }
}
