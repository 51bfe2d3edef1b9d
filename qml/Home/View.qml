import QtQuick 2.11
import QtQuick.Controls 2.3
import QtGraphicalEffects 1.0
import "../Base"
import "../Widgets"
import "Presenter.mjs" as Module

// The home screen: the configuration card, the status line, the connect button, the banner and
// the platform links.
Item {
    id: view
    objectName: "homeScreen"
    property var presenter: new Module.HomePresenter()
    readonly property bool logoVisible: true
    readonly property color backgroundColor: Theme.brandBlue
    property var configuration: null
    property int status: Module.StatusIdle
    property string statusMessage: qsTr("Not running")

    function activate(parent) { presenter.activate(view, parent); }
    function deactivate() { presenter.deactivate(); }

    function changed(oldState, newState, keys) {
        return !oldState || keys.some(key => oldState[key] !== newState[key]);
    }

    function updateState(oldState, newState) {
        if (changed(oldState, newState, ["status", "statusMessage"])) {
            view.status = newState.status;
            view.statusMessage = newState.statusMessage;
        }
        if (changed(oldState, newState, ["configuration"]))
            view.configuration = newState.configuration;
        if (changed(oldState, newState, ["showConnectedTime", "connectedTime"])) {
            timeLine.visible = newState.showConnectedTime;
            timeLine.text = newState.connectedTime;
        }
        if (changed(oldState, newState, ["showConnectedAddress", "connectedAddress"])) {
            addressLine.visible = newState.showConnectedAddress;
            addressLine.text = newState.connectedAddress;
        }
        if (changed(oldState, newState, ["showBanner", "bannerImage"])) {
            banner.visible = newState.showBanner;
            bannerImage.source = newState.bannerImage;
        }
        if (changed(oldState, newState, ["showPlatformLinks", "platformLinks"])) {
            platformBar.visible = newState.showPlatformLinks;
            linksModel.clear();
            const links = newState.platformLinks || [];
            for (let index = 0; index < links.length; ++index)
                linksModel.append({ icon_file: links[index].icon_file || "", click_url: links[index].click_url || "" });
        }
    }

    function tag(index) {
        if (!configuration || configuration.tags_count <= index)
            return null;
        return configuration["tag_" + index];
    }

    Text {
        objectName: "connectToLabel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 48
        anchors.rightMargin: 48
        anchors.bottom: card.top
        anchors.bottomMargin: 24
        text: qsTr("Connect to…")
        color: Theme.onBlue
        font.family: Theme.regular
        font.pixelSize: 22
        lineHeight: 25
        lineHeightMode: Text.FixedHeight
        horizontalAlignment: Text.AlignLeft
    }

    AbstractButton {
        id: card
        objectName: "configurationCard"
        width: 296
        height: 76
        y: 250
        anchors.horizontalCenter: parent.horizontalCenter
        enabled: view.status === Module.StatusIdle && view.configuration !== null
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        onClicked: view.presenter.configurationsClicked()

        background: Rectangle {
            radius: 38
            color: card.pressed ? Theme.cardPressed : card.hovered ? Theme.cardHovered : Theme.card
        }

        contentItem: Item {
            Row {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12

                Item {
                    width: 44
                    height: 44
                    anchors.verticalCenter: parent.verticalCenter
                    Image {
                        objectName: "cardFlag"
                        anchors.fill: parent
                        source: view.configuration ? "/flags/" + view.configuration.country + ".png" : "/flags/undefined.png"
                        onStatusChanged: if (status === Image.Error) source = "/flags/undefined.png"
                    }
                    Image {
                        width: 22
                        height: 22
                        x: parent.width - width + 5
                        y: -5
                        visible: Boolean(view.configuration && view.configuration.is_paid)
                        source: "/configurations/paid.png"
                    }
                }

                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 44 - 32 - 2 * parent.spacing
                    spacing: tagsRow.visible ? 8 : 0
                    Text {
                        objectName: "cardName"
                        width: parent.width
                        text: view.configuration ? view.configuration.name : qsTr("Undefined")
                        color: Theme.onBlue
                        font.family: Theme.regular
                        font.pixelSize: 20
                        lineHeight: 24
                        lineHeightMode: Text.FixedHeight
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                    }
                    Row {
                        id: tagsRow
                        visible: Boolean(view.configuration && view.configuration.tags_count >= 1)
                        spacing: 6
                        Repeater {
                            model: 5
                            TagLabel {
                                visible: view.tag(index) !== null
                                text: view.tag(index) ? view.tag(index).name : null
                                color: view.tag(index) ? view.tag(index).color : null
                            }
                        }
                    }
                }

                Image {
                    width: 32
                    height: 32
                    anchors.verticalCenter: parent.verticalCenter
                    source: "/home/dots.png"
                    opacity: card.enabled ? 1 : 0.5
                }
            }
        }
    }

    Row {
        objectName: "statusLine"
        anchors.left: parent.left
        anchors.leftMargin: 48
        anchors.top: card.bottom
        anchors.topMargin: 16
        spacing: 10
        Image {
            width: 24
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            opacity: view.status === Module.StatusConnected ? 1.0 : 0.6
            source: view.status === Module.StatusConnected ? "/home/status-connected.png"
                  : view.status === Module.StatusIdle ? "/home/status-idle.png" : "/home/status-connecting.png"
        }
        Text {
            objectName: "statusText"
            anchors.verticalCenter: parent.verticalCenter
            width: 264 - 34
            text: view.statusMessage
            wrapMode: Text.Wrap
            maximumLineCount: 2
            color: view.status === Module.StatusConnected ? Theme.connectedText : Theme.statusText
            font.family: Theme.regular
            font.pixelSize: 18
            lineHeight: 21
            lineHeightMode: Text.FixedHeight
            elide: Text.ElideRight
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
        }
    }

    AbstractButton {
        id: connectButton
        objectName: "connectButton"
        width: 110
        height: 110
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: card.bottom
        anchors.topMargin: 72
        visible: view.configuration !== null
        checkable: false
        checked: view.status !== Module.StatusIdle
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        onClicked: view.presenter.actionClicked()
        background: Image {
            anchors.fill: parent
            source: (connectButton.checked ? "/home/connect-active" : "/home/connect-normal")
                    + (connectButton.pressed ? "-pressed" : connectButton.hovered ? "-hovered" : "") + ".png"
        }
    }

    Text {
        id: timeLine
        objectName: "connectedTime"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: connectButton.bottom
        anchors.topMargin: 12
        visible: false
        color: Theme.statusText
        font.family: Theme.regular
        font.pixelSize: 18
        textFormat: Text.PlainText
    }

    Text {
        id: addressLine
        objectName: "connectedAddress"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: timeLine.bottom
        anchors.topMargin: 4
        visible: false
        color: Theme.statusText
        font.family: Theme.regular
        font.pixelSize: 18
        textFormat: Text.PlainText
    }

    AbstractButton {
        id: banner
        objectName: "banner"
        width: 360
        height: bannerImage.sourceSize.width > 0 ? 360 * bannerImage.sourceSize.height / bannerImage.sourceSize.width : 40
        anchors.bottom: platformBar.visible ? platformBar.top : parent.bottom
        visible: false
        onClicked: view.presenter.bannerClicked()
        background: Rectangle { color: Theme.bannerBackground }
        contentItem: Image {
            id: bannerImage
            fillMode: Image.PreserveAspectFit
        }
        layer.enabled: visible
        layer.effect: DropShadow { verticalOffset: -2; radius: 4; samples: 9; color: Theme.panelShadow }
    }

    Rectangle {
        id: platformBar
        objectName: "platformBar"
        width: parent.width
        height: 40
        anchors.bottom: parent.bottom
        color: Theme.surface
        visible: false
        ListView {
            anchors.centerIn: parent
            height: 32
            width: Math.min(contentWidth, parent.width)
            orientation: ListView.Horizontal
            interactive: false
            spacing: 8
            model: ListModel { id: linksModel }
            delegate: AbstractButton {
                width: 32
                height: 32
                hoverEnabled: true
                onClicked: view.presenter.platformLinkClicked(click_url)
                background: Rectangle {
                    radius: 2
                    color: parent.pressed ? Theme.linkHighlightPressed : parent.hovered ? Theme.linkHighlightHovered : "transparent"
                }
                contentItem: Image {
                    anchors.fill: parent
                    anchors.margins: 4
                    // The module puts "file:///" before an absolute path; a URL reader would take
                    // the path's first folder for a host, so the doubled slash goes.
                    source: icon_file.replace(/^file:\/\/\/\//, "file:///")
                    fillMode: Image.PreserveAspectFit
                    // The server's icon may be any size: it is decoded at the size it is shown.
                    sourceSize: Qt.size(width, height)
                }
            }
        }
    }
}
