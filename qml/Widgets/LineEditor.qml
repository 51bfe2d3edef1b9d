import QtQuick 2.11
import QtQuick.Controls 2.3
import "../Base"

// A borderless field with an icon and an underline, on the blue sign-in screens.
Item {
    id: editor
    property alias editor: field
    property alias icon: image.source
    property alias text: field.text
    property alias echoMode: field.echoMode
    property alias placeholder: placeholderText.text
    property Item nextTab: null
    implicitWidth: 268
    implicitHeight: 30
    onActiveFocusChanged: if (activeFocus) field.forceActiveFocus()

    Row {
        anchors.fill: parent
        spacing: 12
        Image {
            id: image
            width: 21
            height: 21
            anchors.verticalCenter: parent.verticalCenter
            fillMode: Image.PreserveAspectFit
            sourceSize: Qt.size(21, 21)
            opacity: field.activeFocus ? 1 : 0.7
        }
        TextField {
            id: field
            width: 232
            height: parent.height
            background: Item {}
            padding: 0
            color: activeFocus ? Theme.onBlue : Theme.onBlueIdle
            selectionColor: Theme.onBlue
            selectedTextColor: Theme.brandDeepBlue
            selectByMouse: true
            font.family: Theme.regular
            font.pixelSize: 16
            verticalAlignment: TextInput.AlignVCenter
            horizontalAlignment: Theme.rightToLeft ? TextInput.AlignRight : TextInput.AlignLeft
            LayoutMirroring.enabled: false
            KeyNavigation.tab: editor.nextTab

            Text {
                id: placeholderText
                anchors.fill: parent
                visible: field.text === "" && !field.activeFocus
                color: Theme.onBlueIdle
                font: field.font
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: field.horizontalAlignment
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: field.activeFocus ? Theme.onBlue : Theme.onBlueSeparator
    }
}
