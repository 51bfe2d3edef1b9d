import QtQuick 2.11
import QtQuick.Controls 2.3
import "../Base"

// A third-party sign-in button; the folder of its images names the provider.
AbstractButton {
    id: button
    property string imageFolder: ""
    property alias fadeState: fade.state
    property alias hideAfterFade: fade.hideAfterFade
    implicitWidth: 270
    implicitHeight: 46
    padding: 8
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    FadeState { id: fade; target: button }

    background: Image {
        anchors.fill: parent
        source: button.imageFolder + "/background" + (button.pressed ? "-pressed" : button.hovered ? "-hovered" : "") + ".png"
    }
    contentItem: Item {
        Row {
            anchors.centerIn: parent
            spacing: 8
            Image {
                width: 24
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                source: button.imageFolder + "/icon.png"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                color: Theme.providerButtonText
                font.family: Theme.regular
                font.pixelSize: 16
                textFormat: Text.PlainText
            }
        }
    }
}
