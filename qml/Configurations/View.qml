import QtQuick 2.11
import QtQuick.Controls 2.3
import "../Base"
import "../Widgets"
import "Presenter.mjs" as Module

// The configuration chooser.
Item {
    id: view
    objectName: "configurationsScreen"
    property var presenter: new Module.ConfigurationsPresenter()
    readonly property bool logoVisible: true
    readonly property color backgroundColor: Theme.brandDeepBlue
    property string selectedUid: ""

    function activate(parent) { presenter.activate(view, parent); }
    function deactivate() { presenter.deactivate(); }

    function updateState(oldState, newState) {
        const listChanged = !oldState || oldState.configurations !== newState.configurations;
        const selectionChanged = !oldState || oldState.selected !== newState.selected;
        if (listChanged) {
            configurationsModel.clear();
            const configurations = newState.configurations || [];
            for (let index = 0; index < configurations.length; ++index)
                configurationsModel.append({ configuration: configurations[index] });
        }
        if (!newState.selected) {
            list.currentIndex = -1;
            view.selectedUid = "";
            return;
        }
        if (listChanged || selectionChanged) {
            const uid = newState.selected.uid;
            for (let index = 0; index < configurationsModel.count; ++index) {
                if (configurationsModel.get(index).configuration.uid !== uid)
                    continue;
                if (list.currentIndex < 0)
                    list.positionViewAtIndex(index, ListView.Center);
                list.currentIndex = index;
                view.selectedUid = uid;
                break;
            }
        }
    }

    ScreenHeader {
        title: qsTr("Connect to…")
        image: "/common/close"
        buttonObjectName: "closeButton"
        onButtonClicked: view.presenter.closeClicked()
    }

    ListModel { id: configurationsModel }

    ListView {
        id: list
        objectName: "configurationsList"
        anchors.fill: parent
        anchors.topMargin: 101
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        clip: true
        header: Item { height: 16; width: 1 }
        footer: Item { height: 16; width: 1 }
        currentIndex: -1
        highlightFollowsCurrentItem: false
        model: configurationsModel
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: AbstractButton {
            id: row
            objectName: "configuration_" + model.configuration.uid
            readonly property var item: model.configuration
            readonly property bool selected: item.uid === view.selectedUid
            width: list.width
            height: 56
            hoverEnabled: true
            onClicked: view.presenter.configurationSelected(item.uid)

            background: Rectangle {
                radius: 6
                color: row.pressed ? Theme.rowPressed : row.hovered ? Theme.rowHovered : row.selected ? Theme.rowSelected : "transparent"
            }

            contentItem: Item {
                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 32
                    anchors.rightMargin: 16
                    spacing: 10
                    Item {
                        width: 32
                        height: 32
                        anchors.verticalCenter: parent.verticalCenter
                        Image {
                            anchors.fill: parent
                            // The flags are drawn for the home screen's 44 px.
                            sourceSize: Qt.size(32, 32)
                            source: "/flags/" + row.item.country + ".png"
                            onStatusChanged: if (status === Image.Error) source = "/flags/undefined.png"
                        }
                        Image {
                            width: 16
                            height: 16
                            x: parent.width - width + 3
                            y: -3
                            visible: Boolean(row.item.is_paid)
                            sourceSize: Qt.size(16, 16)
                            source: "/configurations/paid.png"
                        }
                    }
                    Column {
                        width: 238
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: row.item.tags_count > 0 ? 8 : 0
                        Text {
                            width: parent.width
                            text: row.item.name
                            color: Theme.onBlue
                            font.family: Theme.regular
                            font.pixelSize: 17
                            lineHeight: 19
                            lineHeightMode: Text.FixedHeight
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                        }
                        Row {
                            visible: row.item.tags_count > 0
                            spacing: 4
                            Repeater {
                                model: Math.min(5, row.item.tags_count)
                                TagLabel {
                                    text: row.item["tag_" + index].name
                                    color: row.item["tag_" + index].color
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
