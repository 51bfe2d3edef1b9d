pragma Singleton
import QtQuick 2.11

// Fonts and the layout direction shared by every view: a condensed sans for left-to-right,
// a font with Arabic and Hebrew glyphs for right-to-left.
QtObject {
    readonly property bool rightToLeft: Qt.application.layoutDirection === Qt.RightToLeft
    readonly property int animationDuration: 300

    property FontLoader condensedRegularFont: FontLoader { source: "qrc:/fonts/condensed-regular.ttf" }
    property FontLoader condensedBoldFont: FontLoader { source: "qrc:/fonts/condensed-bold.ttf" }
    // The right-to-left fonts are large and only read in a right-to-left layout.
    property FontLoader rtlRegularFont: FontLoader { source: rightToLeft ? "qrc:/fonts/rtl-regular.ttf" : "" }
    property FontLoader rtlBoldFont: FontLoader { source: rightToLeft ? "qrc:/fonts/rtl-bold.ttf" : "" }

    readonly property string regular: rightToLeft ? rtlRegularFont.name : condensedRegularFont.name
    readonly property string bold: rightToLeft ? rtlBoldFont.name : condensedBoldFont.name
}
