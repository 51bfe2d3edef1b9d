#pragma once

#include <QObject>
#include <QString>
#include <optional>

// How a tray balloon's message must be worded for the desktop to show it as text. On an XEmbed tray
// Qt draws the balloon itself, in plain text. Where Qt shows the icon as a StatusNotifierItem (a tray
// host was on the session bus when the icon was made), it hands title and message to the desktop's
// notification server as summary and body instead, and a server that advertises "body-markup"
// renders the body as markup (some fetch an <img>): there the message goes escaped. The summary is
// plain text for every server.
class TrayBalloonText : public QObject
{
    Q_OBJECT

public:
    explicit TrayBalloonText(QObject* parent = nullptr);

    QString message(QString const& text);

public slots:
    // A new tray icon may meet another notification server: ask it again at the next balloon.
    void forgetServer();

private:
    static bool trayIsStatusNotifierItem();
    // Nothing when the server did not answer in time.
    static std::optional<bool> serverRendersMarkup();

    std::optional<bool> m_rendersMarkup;
};
