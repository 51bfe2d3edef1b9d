#pragma once

#include <QQuickWindow>
#include <QString>

class ApplicationController;
class TrayBalloonText;

// The window behind the whole interface: a fixed size set from QML, the command server of the
// primary instance, and the question whether the desktop has a system tray, which a child copy
// of the program answers over the command socket (asking it here would need the tray machinery
// in this process before the interface decides to show an icon at all).
class BaseRootWindow : public QQuickWindow
{
    Q_OBJECT
    Q_PROPERTY(bool startMinimized READ getStartMinimized CONSTANT)
    Q_PROPERTY(int fixedWidth READ getFixedWidth WRITE setFixedWidth NOTIFY fixedWidthChanged)
    Q_PROPERTY(int fixedHeight READ getFixedHeight WRITE setFixedHeight NOTIFY fixedHeightChanged)

public:
    static constexpr int firstTrayProbeDelayMs = 100;
    static constexpr int nextTrayProbeDelayMs = 5000;

    explicit BaseRootWindow(QWindow* parent = nullptr);

    static void setStartMinimized();
    bool getStartMinimized() const;

    int getFixedWidth() const;
    int getFixedHeight() const;
    void setFixedWidth(int width);
    void setFixedHeight(int height);

    Q_INVOKABLE virtual void forceActivateWindow();

    // The message of a tray balloon as the tray must carry it to show it as text (see TrayBalloonText).
    Q_INVOKABLE QString trayBalloonMessage(QString const& text);

    // The program started for the tray probe; the program itself unless a test sets another.
    static void setTrayProbeProgram(const QString& program);

signals:
    void fixedWidthChanged(int fixedWidth);
    void fixedHeightChanged(int fixedHeight);
    void showTrayIcon();

public slots:
    void testTrayIcon();
    void waitAndTestTrayIcon();

private:
    static bool _startMinimized;
    static QString _trayProbeProgram;

    int fixedWidth = 0;
    int fixedHeight = 0;
    ApplicationController* controller;
    TrayBalloonText* balloonText;
};
