import QtQuick 2.11
import QtQuick.Window 2.3
import QtGraphicalEffects 1.0
import "../Base"
import "../Widgets"
import "Presenter.mjs" as Module

// The frameless window's title bar.
Item {
    id: view
    property var presenter: new Module.TitlebarPresenter(Qt.platform.os)
    property var window: null
    width: 360
    height: 44

    function activate(parent) { presenter.activate(view, parent); }
    function deactivate() { presenter.deactivate(); }

    function updateState(oldState, newState) {
        dragArea.enabled = newState.draggingEnabled;
        closeButton.visible = newState.showCloseButton;
        minimizeButton.visible = newState.showMinimizeButton;
        menuButton.visible = newState.showMenuButton;
    }

    function getWindowPosition() { return { x: window.x, y: window.y }; }
    function setWindowPosition(x, y) { window.x = x; window.y = y; }
    function windowHide() { window.hide(); }
    function windowMinimize() { window.showMinimized(); }
    function takeFocus() { view.forceActiveFocus(); }

    RectangularGlow {
        anchors.fill: background
        anchors.topMargin: 1
        anchors.bottomMargin: -1
        glowRadius: 1
        color: Theme.panelShadow
    }

    Rectangle {
        id: background
        anchors.fill: parent
        color: Theme.titleBar
    }

    MouseArea {
        id: dragArea
        objectName: "titlebarDragArea"
        anchors.fill: parent
        onPressed: {
            const point = mapToGlobal(mouse.x, mouse.y);
            view.presenter.mouseDown({ screenX: point.x, screenY: point.y });
        }
        onPositionChanged: {
            const point = mapToGlobal(mouse.x, mouse.y);
            view.presenter.mouseMove({ screenX: point.x, screenY: point.y });
        }
        onReleased: view.presenter.mouseUp()
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        ImageButton {
            id: menuButton
            objectName: "menuButton"
            width: 36
            height: 36
            anchors.verticalCenter: parent.verticalCenter
            image: "/titlebar/menu"
            onClicked: view.presenter.menuClicked()
        }
        Item { width: 6; height: 1 }
        Image {
            width: 40
            height: 32
            anchors.verticalCenter: parent.verticalCenter
            source: "/titlebar/logo.png"
        }
        Item { width: 10; height: 1 }
        Image {
            width: 118
            height: 15
            anchors.verticalCenter: parent.verticalCenter
            source: "/titlebar/title.png"
            mirror: false
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 20
        ImageButton {
            id: minimizeButton
            objectName: "minimizeButton"
            width: 24
            height: 24
            image: "/titlebar/collapse"
            onClicked: view.presenter.minimizeClicked()
        }
        ImageButton {
            id: closeButton
            objectName: "windowCloseButton"
            width: 24
            height: 24
            image: "/titlebar/close"
            onClicked: view.presenter.closeClicked()
        }
    }
}
