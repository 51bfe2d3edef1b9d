import QtQuick 2.11

// Keeps its place in the layout when faded out.
SignInProviderButton {
    imageFolder: "/google"
    hideAfterFade: false
}
