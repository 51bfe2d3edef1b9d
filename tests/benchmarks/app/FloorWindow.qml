import QtQuick 2.11
import QtQuick.Window 2.3

// One rectangle and a text in a frameless window of lumatrel's fixed size and start colour, so
// that the benchmark finds and times it exactly as it finds and times lumatrel's window.
Window {
    width: 360
    height: 640
    minimumWidth: 360
    maximumWidth: 360
    minimumHeight: 640
    maximumHeight: 640
    flags: Qt.Window | Qt.FramelessWindowHint
    visible: true
    color: "#3DA1F9"

    Rectangle {
        anchors.fill: parent
        color: "#3DA1F9"
        Text {
            anchors.centerIn: parent
            text: "Lumatrel"
            color: "#FFFFFF"
            font.pixelSize: 20
        }
    }
}
