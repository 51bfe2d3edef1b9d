#include "TrayBalloonText.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>

namespace {

// Asked only when a balloon is shown, which is rare: a server that hangs costs this once per balloon.
constexpr int busTimeoutMs = 1000;

QDBusMessage call(QString const& service, QString const& path, QString const& interface, QString const& method)
{
    return QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(service, path, interface, method), QDBus::Block, busTimeoutMs);
}

} // namespace

TrayBalloonText::TrayBalloonText(QObject* parent)
    : QObject(parent)
{
}

QString TrayBalloonText::message(QString const& text)
{
    if (!trayIsStatusNotifierItem()) {
        return text;
    }
    if (!m_rendersMarkup) {
        m_rendersMarkup = serverRendersMarkup();
    }
    // A server that did not say is taken to render markup: escaped text then shows its entities at
    // worst, while markup sent raw could make the server fetch an address.
    return m_rendersMarkup.value_or(true) ? text.toHtmlEscaped() : text;
}

void TrayBalloonText::forgetServer()
{
    m_rendersMarkup.reset();
}

bool TrayBalloonText::trayIsStatusNotifierItem()
{
    // Qt registers each such icon under "org.kde.StatusNotifierItem-<pid>-<n>", and so does any
    // platform theme that shows it this way; an XEmbed icon has no name on the bus.
    if (!QDBusConnection::sessionBus().isConnected()) {
        return false;
    }
    QDBusReply<QStringList> const names = call(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    if (!names.isValid()) {
        return false;
    }
    QString const prefix = QStringLiteral("org.kde.StatusNotifierItem-%1-").arg(QCoreApplication::applicationPid());
    for (QString const& name : names.value()) {
        if (name.startsWith(prefix)) {
            return true;
        }
    }
    return false;
}

std::optional<bool> TrayBalloonText::serverRendersMarkup()
{
    QDBusReply<QStringList> const capabilities
        = call(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
    if (!capabilities.isValid()) {
        return std::nullopt;
    }
    return capabilities.value().contains(QStringLiteral("body-markup"));
}
