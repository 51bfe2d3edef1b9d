#pragma once

#include <QQuickWindow>

// Stand-in for the program's root window when the interface runs over fake modules: the same
// properties, signal and invokable as the real window, without the command channel.
class PreviewRootWindow : public QQuickWindow
{
    Q_OBJECT
    Q_PROPERTY(bool startMinimized READ getStartMinimized CONSTANT)
    Q_PROPERTY(int fixedWidth READ getFixedWidth WRITE setFixedWidth NOTIFY fixedWidthChanged)
    Q_PROPERTY(int fixedHeight READ getFixedHeight WRITE setFixedHeight NOTIFY fixedHeightChanged)

public:
    explicit PreviewRootWindow(QWindow* parent = nullptr);

    bool getStartMinimized() const { return false; }
    int getFixedWidth() const { return fixedWidth; }
    int getFixedHeight() const { return fixedHeight; }
    void setFixedWidth(int width);
    void setFixedHeight(int height);

    Q_INVOKABLE void forceActivateWindow();
    // The tours run under Xvfb, where Qt draws its own balloon in plain text: the message as it is.
    Q_INVOKABLE QString trayBalloonMessage(QString const& text) const { return text; }

signals:
    void fixedWidthChanged(int fixedWidth);
    void fixedHeightChanged(int fixedHeight);
    void showTrayIcon();

private:
    int fixedWidth = 0;
    int fixedHeight = 0;
};
