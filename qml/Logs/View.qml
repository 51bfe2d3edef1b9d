import QtQuick 2.11
import QtQuick.Controls 2.3
import "../Base"
import "../Widgets"
import "Presenter.mjs" as Module

// The connection log: errors in red, important events in green.
Item {
    id: view
    objectName: "logsScreen"
    property var presenter: new Module.LogsPresenter()
    readonly property bool logoVisible: false
    readonly property color backgroundColor: Theme.surface

    function activate(parent) { presenter.activate(view, parent); }
    function deactivate() { presenter.deactivate(); }

    function updateState(oldState, newState) {
        if (!oldState || oldState.events !== newState.events) {
            list.model = newState.events;
            list.positionViewAtEnd();
        }
    }

    Rectangle { anchors.fill: parent; color: Theme.surface }

    ScreenHeader {
        title: qsTr("Connection log")
        image: "/logs/back"
        buttonObjectName: "backButton"
        titleColor: Theme.textDark
        separatorColor: Theme.separator
        onButtonClicked: view.presenter.backClicked()
    }

    ListView {
        id: list
        objectName: "eventsList"
        anchors.fill: parent
        anchors.topMargin: 101
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        clip: true
        spacing: 10
        header: Item { height: 15; width: 1 }
        footer: Item { height: 15; width: 1 }
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: Item {
            id: row
            readonly property color accent: model.is_error ? Theme.errorEvent : model.is_important ? Theme.importantEvent : "transparent"
            width: list.width
            height: Math.max(timeText.height, titleText.height)
            Row {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.rightMargin: 11
                spacing: 5
                Text {
                    id: timeText
                    objectName: "eventTime"
                    text: model.time
                    color: model.is_error ? Theme.errorEvent : model.is_important ? Theme.importantEvent : Theme.textMuted
                    font.family: Theme.regular
                    font.pixelSize: 15
                    lineHeight: 18
                    lineHeightMode: Text.FixedHeight
                    textFormat: Text.PlainText
                }
                Text {
                    id: titleText
                    objectName: "eventTitle"
                    width: parent.width - timeText.width - parent.spacing
                    text: model.title
                    color: model.is_error ? Theme.errorEvent : model.is_important ? Theme.importantEvent : Theme.eventText
                    font.family: Theme.regular
                    font.pixelSize: 15
                    lineHeight: 18
                    lineHeightMode: Text.FixedHeight
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Rectangle {
                objectName: model.is_error ? "eventDot_error" : "eventDot_important"
                width: 6
                height: 6
                radius: 6
                anchors.right: parent.right
                y: 6
                visible: model.is_error || model.is_important
                color: row.accent
            }
        }
    }
}
