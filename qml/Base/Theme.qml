pragma Singleton
import QtQuick 2.11

// Fonts, colours and the layout direction shared by every view: a condensed sans for
// left-to-right, a font with Arabic and Hebrew glyphs for right-to-left. Every colour of the
// interface is named here once; views name the role, so one shade may carry several names.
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

    // The brand's blues behind the screens: the bright one for the window, splash, startup and
    // home screens, the deep one for the sign-in and configuration screens.
    readonly property color brandBlue: "#3DA1F9"
    readonly property color brandDeepBlue: "#2469C3"

    // Text and lines on the blue screens; a field shows its text and underline dimmed until focused.
    readonly property color onBlue: "#FFFFFF"
    readonly property color onBlueIdle: "#B3FFFFFF"
    readonly property color onBlueSeparator: "#4DFFFFFF"
    readonly property color linkOnBlue: "#91C0E9"
    readonly property color statusText: "#99FFFFFF"
    readonly property color connectedText: "#8BFFE5"

    // Buttons on the blue screens.
    readonly property color whiteButtonText: "#2469C3"
    readonly property color frameButtonBorder: "#7FFFFFFF"
    readonly property color frameButtonBorderPressed: "#DDDDDD"
    readonly property color frameButtonHovered: "#1AFFFFFF"
    readonly property color providerButtonText: "#8A000000"

    // The home screen's configuration card and the rows of the configuration list.
    readonly property color card: "#2469C3"
    readonly property color cardHovered: "#357CD9"
    readonly property color cardPressed: "#1D56A0"
    readonly property color rowSelected: "#3DA1F9"
    readonly property color rowHovered: "#993DA1F9"
    readonly property color rowPressed: "#991D56A0"

    // The white screens and panels (account, log, about, alerts, rating, platform bar) and
    // what stands on them.
    readonly property color surface: "#FFFFFF"
    readonly property color textDark: "#4C4C4C"
    readonly property color textDarkIdle: "#626262"
    readonly property color textMuted: "#A2A2A2"
    readonly property color textMutedHovered: "#C2C2C2"
    readonly property color textMutedPressed: "#929292"
    readonly property color separator: "#E3E3E3"
    readonly property color itemSeparator: "#E6E6E6"
    readonly property color focusHighlight: "#F4F9FE"
    readonly property color fieldBorder: "#CCCCCC"
    readonly property color fieldBorderFocused: "#8CC7FB"
    readonly property color fieldPlaceholder: "#CCCCCC"
    readonly property color linkHighlightHovered: "#EEEEEE"
    readonly property color linkHighlightPressed: "#CCCCCC"

    // Text buttons and switches on white.
    readonly property color accent: "#3DA1F9"
    readonly property color accentHovered: "#8CC7FB"
    readonly property color accentPressed: "#0679DD"
    readonly property color switchOff: "#D8D8D8"
    readonly property color switchOffHovered: "#E4E4E4"
    readonly property color switchOffPressed: "#CCCCCC"
    readonly property color switchKnob: "#FFFFFF"

    // Alerts, the error banner and the connection log's events.
    readonly property color dimmedBackdrop: "#80001F48"
    readonly property color alertTitle: "#EF383E"
    readonly property color errorBanner: "#F9FBFD"
    readonly property color errorText: "#D0021B"
    readonly property color errorEvent: "#EF383E"
    readonly property color importantEvent: "#27C9A5"
    readonly property color eventText: "#6A6A6A"

    // The title bar, the home screen's banner and the shadows they and the error banner cast.
    readonly property color titleBar: "#FFF9FBFD"
    readonly property color bannerBackground: "#000000"
    readonly property color panelShadow: "#33000000"
}
