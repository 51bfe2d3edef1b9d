import QtQuick 2.11
import "../Base"

// The "visible" and "invisible" states of the white buttons: shown, then faded in; faded out in
// place. With hideAfterFade the item also leaves the layout once faded out.
Item {
    id: fade
    objectName: "fadeState"
    property Item target: parent
    property bool hideAfterFade: false

    states: [
        State { name: "visible"; PropertyChanges { target: fade.target; opacity: 1 } },
        State { name: "invisible"; PropertyChanges { target: fade.target; opacity: 0 } }
    ]
    transitions: [
        Transition {
            to: "visible"
            SequentialAnimation {
                PropertyAction { target: fade.target; property: "visible"; value: true }
                NumberAnimation { target: fade.target; property: "opacity"; duration: Theme.animationDuration }
            }
        },
        Transition {
            to: "invisible"
            SequentialAnimation {
                NumberAnimation { target: fade.target; property: "opacity"; duration: Theme.animationDuration }
                // Only a button that leaves the layout is changed here: one that keeps its place stays
                // as it is, and one the screen switched off stays out of the layout.
                ScriptAction { script: if (fade.hideAfterFade) fade.target.visible = false; }
            }
        }
    ]
}
