#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

// How a tray balloon's message must be worded for the desktop to show it as text. On an XEmbed tray
// Qt draws the balloon itself, in plain text. Where Qt shows the icon as a StatusNotifierItem (a tray
// host was on the session bus when the icon was made), it hands title and message to the desktop's
// notification server as summary and body instead, and a server that advertises "body-markup"
// renders the body as markup (some fetch an <img>): there the message goes escaped. The summary is
// plain text for every server.
//
// Both are learned from the session bus without ever waiting for it on the window's thread: how the
// icon is shown once each icon is made, what the server renders once for each owner of its name (a
// hung server would otherwise cost every balloon). Until an answer is in, the message goes escaped,
// and so it does when the bus refuses to answer how the icon is shown.
class TrayBalloonText : public QObject
{
    Q_OBJECT

public:
    explicit TrayBalloonText(QObject* parent = nullptr);

    QString message(QString const& text) const;

    // Whether the icon's way is known and no question to the bus is still open.
    bool hasAnswers() const;

public slots:
    // A tray icon is about to be made: learn how Qt shows it once it exists.
    void learnTray();

private:
    enum class TrayKind
    {
        Unknown,
        StatusNotifierItem,
        DrawnByQt
    };

    void askTray();
    void takeTrayAnswer(QDBusPendingCallWatcher* call);
    void askServer();
    void takeServerAnswer(QDBusPendingCallWatcher* call);
    void serverOwnerChanged(QString const& newOwner);

    TrayKind m_tray = TrayKind::Unknown;
    // Nothing while the server has not said: not asked yet, its answer not in, or no answer at all.
    std::optional<bool> m_rendersMarkup;
    // Whether the present owner of the server's name is still to be asked.
    bool m_serverToAsk = true;
    QDBusServiceWatcher* m_serverWatcher = nullptr;
    QDBusPendingCallWatcher* m_trayQuestion = nullptr;
    QDBusPendingCallWatcher* m_serverQuestion = nullptr;
};
