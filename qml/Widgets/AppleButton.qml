import QtQuick 2.11

// Leaves the layout once faded out.
SignInProviderButton {
    imageFolder: "/apple"
    hideAfterFade: true
}
