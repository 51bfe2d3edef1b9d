import QtQuick 2.11
import "../Base"
import "Presenter.mjs" as Module

// The first screen of every run.
Item {
    id: view
    objectName: "splashScreen"
    property var presenter: new Module.SplashPresenter()
    readonly property bool logoVisible: true
    readonly property color backgroundColor: Theme.brandBlue

    function activate(parent) { presenter.activate(view, parent); }
    function deactivate() { presenter.deactivate(); }

    // The first render starts both timers; later ones start a timer whose flag turned true.
    function updateState(oldState, newState) {
        if (!oldState || (newState.startSplashTimer && !oldState.startSplashTimer)) {
            if (!splashTimer.running)
                splashTimer.start();
        }
        if (!oldState || (newState.startRepeatTimer && !oldState.startRepeatTimer)) {
            if (!repeatTimer.running)
                repeatTimer.start();
        }
    }

    Timer {
        id: splashTimer
        objectName: "splashTimer"
        interval: 1000
        onTriggered: view.presenter.splashTimerFinished()
    }

    Timer {
        id: repeatTimer
        objectName: "repeatTimer"
        interval: 15000
        onTriggered: view.presenter.repeatTimerFinished()
    }

    Image {
        anchors.centerIn: parent
        width: 280
        height: 63
        source: "/splash/logo.png"
    }
}
