#pragma once

#include "BaseRootWindow.h"

// The frameless, product-titled window that the root QML view instantiates.
class RootWindow : public BaseRootWindow
{
    Q_OBJECT

public:
    explicit RootWindow(QWindow* parent = nullptr);

    // Hiding first makes the window manager treat the window as new, so it comes to the front even
    // from another workspace or from the tray.
    Q_INVOKABLE void forceActivateWindow() override;
};
