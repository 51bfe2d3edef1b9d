/*
 * Backs the QML root window. It holds a fixed size that pins the current, minimum and maximum
 * extent together, and creates the ApplicationController that passes commands to it. It also keeps
 * probing for a system tray with a detached copy of the program started with --test-tray-icon. An
 * available answer emits showTrayIcon, which also has TrayBalloonText learn the tray; an
 * unavailable one schedules another probe, so probing repeats until a tray is reported. The
 * start-minimized flag and the probe program are process-wide statics that can be set before any
 * window exists.
 */
#include "BaseRootWindow.h"

#include "ApplicationController.h"
#include "TrayBalloonText.h"

#include <QCoreApplication>
#include <QIcon>
#include <QProcess>
#include <QTimer>

// Static so that it can be set before the window is constructed; the QML property is CONSTANT, so
// a later change is never announced.
bool BaseRootWindow::_startMinimized = false;
QString BaseRootWindow::_trayProbeProgram;

BaseRootWindow::BaseRootWindow(QWindow* parent)
    : QQuickWindow(parent)
    , controller(nullptr)
    , balloonText(new TrayBalloonText(this))
{
    setIcon(QIcon(QStringLiteral(":/common-icon.png")));

    // Parented to the window, so the controller and its connections end with it.
    controller = new ApplicationController(QString(), this);
    connect(controller, &ApplicationController::showWindowReceived, this, [this] { forceActivateWindow(); });
    connect(controller, &ApplicationController::systemTrayIconAvailableReceived, this, &BaseRootWindow::showTrayIcon);
    connect(this, &BaseRootWindow::showTrayIcon, balloonText, &TrayBalloonText::learnTray);
    connect(controller, &ApplicationController::systemTrayIconUnavailableReceived, this,
        &BaseRootWindow::waitAndTestTrayIcon);

    // Only this first probe is timed from construction; every later one follows an unavailable
    // answer through waitAndTestTrayIcon.
    QTimer::singleShot(firstTrayProbeDelayMs, Qt::PreciseTimer, this, &BaseRootWindow::testTrayIcon);
}

void BaseRootWindow::setStartMinimized()
{
    _startMinimized = true;
}

bool BaseRootWindow::getStartMinimized() const
{
    return _startMinimized;
}

int BaseRootWindow::getFixedWidth() const
{
    return fixedWidth;
}

int BaseRootWindow::getFixedHeight() const
{
    return fixedHeight;
}

void BaseRootWindow::setFixedWidth(int width)
{
    // Equal values return without emitting, so a QML binding that writes back the same size does
    // not loop.
    if (width == fixedWidth) {
        return;
    }
    fixedWidth = width;
    // Minimum and maximum equal to the width keep the user from resizing it.
    setWidth(width);
    setMinimumWidth(width);
    setMaximumWidth(width);
    emit fixedWidthChanged(width);
}

void BaseRootWindow::setFixedHeight(int height)
{
    if (height == fixedHeight) {
        return;
    }
    fixedHeight = height;
    setHeight(height);
    setMinimumHeight(height);
    setMaximumHeight(height);
    emit fixedHeightChanged(height);
}

void BaseRootWindow::forceActivateWindow()
{
    showNormal();
    raise();
    requestActivate();
    requestUpdate();
}

QString BaseRootWindow::trayBalloonMessage(QString const& text)
{
    return balloonText->message(text);
}

void BaseRootWindow::setTrayProbeProgram(const QString& program)
{
    _trayProbeProgram = program;
}

void BaseRootWindow::testTrayIcon()
{
    // The child answers over the command socket; nothing waits for it here.
    const QString program = _trayProbeProgram.isEmpty() ? QCoreApplication::applicationFilePath() : _trayProbeProgram;
    QProcess::startDetached(program, { QStringLiteral("--test-tray-icon") });
}

void BaseRootWindow::waitAndTestTrayIcon()
{
    // Precise: a coarse timer of this length may fire up to 5% early, before the probe period.
    QTimer::singleShot(nextTrayProbeDelayMs, Qt::PreciseTimer, this, &BaseRootWindow::testTrayIcon);
}
