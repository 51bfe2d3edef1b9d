/*
 * Frameless preview window whose fixed width and height setters pin each size by setting its
 * current, minimum and maximum to one value. It emits showTrayIcon once, 100 ms after
 * construction, and only when a system tray is available.
 */
#include "PreviewRootWindow.h"

#include <QSystemTrayIcon>
#include <QTimer>

PreviewRootWindow::PreviewRootWindow(QWindow* parent)
    : QQuickWindow(parent)
{
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    setTitle(QStringLiteral("Lumatrel"));
    // The program asks a child process; the stand-in asks once, in process.
    QTimer::singleShot(100, this, [this] {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            emit showTrayIcon();
    });
}

void PreviewRootWindow::setFixedWidth(int width)
{
    // An equal value returns early, with no resize and no signal. The initial value is 0, so
    // setting 0 first does nothing.
    if (width == fixedWidth)
        return;
    fixedWidth = width;
    setWidth(width);
    setMinimumWidth(width);
    setMaximumWidth(width);
    emit fixedWidthChanged(width);
}

void PreviewRootWindow::setFixedHeight(int height)
{
    if (height == fixedHeight)
        return;
    fixedHeight = height;
    setHeight(height);
    setMinimumHeight(height);
    setMaximumHeight(height);
    emit fixedHeightChanged(height);
}

void PreviewRootWindow::forceActivateWindow()
{
    // showNormal brings back a minimized or hidden window before it is raised and asked for focus.
    showNormal();
    raise();
    requestActivate();
}
