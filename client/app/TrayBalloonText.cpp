#include "TrayBalloonText.h"

#include "LoggerManager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QTimer>
#include <algorithm>

namespace {

QString const notificationService = QStringLiteral("org.freedesktop.Notifications");

QDBusPendingCallWatcher* ask(
    QDBusConnection const& bus, QString const& service, QString const& path, QString const& method, QObject* owner)
{
    // The interface is named after the service for both questions asked here.
    return new QDBusPendingCallWatcher(
        bus.asyncCall(QDBusMessage::createMethodCall(service, path, service, method)), owner);
}

} // namespace

TrayBalloonText::TrayBalloonText(QObject* parent)
    : QObject(parent)
{
}

QString TrayBalloonText::message(QString const& text) const
{
    if (m_tray == TrayKind::DrawnByQt) {
        return text;
    }
    // A server that did not say, or not yet, is taken to render markup: escaped text then shows its
    // entities at worst, while markup sent raw could make the server fetch an address.
    return m_rendersMarkup.value_or(true) ? text.toHtmlEscaped() : text;
}

bool TrayBalloonText::hasAnswers() const
{
    return m_tray != TrayKind::Unknown && !m_trayQuestion && !m_serverQuestion;
}

void TrayBalloonText::learnTray()
{
    m_tray = TrayKind::Unknown;
    // The window announces a tray before the interface makes the icon, in a later handler of the same
    // signal; only once the icon exists does a StatusNotifierItem have its name on the bus.
    QTimer::singleShot(0, this, &TrayBalloonText::askTray);
}

void TrayBalloonText::askTray()
{
    delete m_trayQuestion;
    m_trayQuestion = nullptr;
    QDBusConnection const bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Without a bus Qt has no way but to draw the balloon itself.
        m_tray = TrayKind::DrawnByQt;
        return;
    }
    if (!m_serverWatcher) {
        m_serverWatcher
            = new QDBusServiceWatcher(notificationService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(m_serverWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](QString const&, QString const&, QString const& newOwner) { serverOwnerChanged(newOwner); });
    }
    m_trayQuestion = ask(bus, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("ListNames"), this);
    connect(m_trayQuestion, &QDBusPendingCallWatcher::finished, this, &TrayBalloonText::takeTrayAnswer);
}

void TrayBalloonText::takeTrayAnswer(QDBusPendingCallWatcher* call)
{
    m_trayQuestion = nullptr;
    call->deleteLater();
    QDBusPendingReply<QStringList> const names = *call;
    if (!names.isValid()) {
        // A refused or lost question says nothing of Qt drawing the balloon itself: the icon may well
        // be a StatusNotifierItem, so until an answer says otherwise the message goes escaped.
        LoggerManager::instance()->logDebug(QStringLiteral("CLIENT"),
            QStringLiteral("Cannot tell how the tray shows balloons (%1): their messages go escaped")
                .arg(names.error().message()));
        return;
    }
    // Qt registers each such icon under "org.kde.StatusNotifierItem-<pid>-<n>", and so does any
    // platform theme that shows it this way; an XEmbed icon has no name on the bus.
    QString const prefix = QStringLiteral("org.kde.StatusNotifierItem-%1-").arg(QCoreApplication::applicationPid());
    QStringList const owned = names.value();
    bool const statusNotifierItem
        = std::any_of(owned.cbegin(), owned.cend(), [&prefix](QString const& name) { return name.startsWith(prefix); });
    m_tray = statusNotifierItem ? TrayKind::StatusNotifierItem : TrayKind::DrawnByQt;
    if (statusNotifierItem && m_serverToAsk) {
        askServer();
    }
}

void TrayBalloonText::askServer()
{
    m_serverToAsk = false;
    delete m_serverQuestion;
    m_serverQuestion = ask(QDBusConnection::sessionBus(), notificationService,
        QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("GetCapabilities"), this);
    connect(m_serverQuestion, &QDBusPendingCallWatcher::finished, this, &TrayBalloonText::takeServerAnswer);
}

void TrayBalloonText::takeServerAnswer(QDBusPendingCallWatcher* call)
{
    m_serverQuestion = nullptr;
    call->deleteLater();
    QDBusPendingReply<QStringList> const capabilities = *call;
    // A server that fails or never answers is not asked again: it stays taken to render markup.
    if (capabilities.isValid()) {
        m_rendersMarkup = capabilities.value().contains(QStringLiteral("body-markup"));
    }
}

void TrayBalloonText::serverOwnerChanged(QString const& newOwner)
{
    // What the old owner said, or would still say, is no answer for the new one.
    delete m_serverQuestion;
    m_serverQuestion = nullptr;
    m_rendersMarkup.reset();
    // With nobody owning the name, a question now could make the bus start a server in the place of
    // the one the user is about to run: whoever takes the name is asked then.
    m_serverToAsk = !newOwner.isEmpty();
    if (m_tray == TrayKind::StatusNotifierItem && m_serverToAsk) {
        askServer();
    }
}
