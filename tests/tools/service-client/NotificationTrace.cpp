/*
 * Turns each notification signal of a ClientEndpoint into one line of text, appends it to a list
 * and emits recorded with it. linesOf filters the whole list by a leading word. waitFor scans the
 * list from an index, and while nothing matches it runs a local event loop so the endpoint can
 * deliver more lines. That loop wakes on each recorded signal or at the deadline. Lines are only
 * ever appended, so an index taken from lines().size() stays a valid starting point for a later
 * waitFor.
 */
#include "NotificationTrace.h"

#include "ClientEndpoint.h"
#include "ServiceProtocol.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

NotificationTrace::NotificationTrace(ClientEndpoint* endpoint, QObject* parent)
    : QObject(parent)
{
    // Each connection uses this object as its context, so it ends when the trace is destroyed. A
    // notification's arguments follow its word; for example, READY with "2" becomes "READY 2".
    connect(endpoint, &ClientEndpoint::readyReceived, this,
        [this](QString version) { record(QStringLiteral("READY %1").arg(version)); });
    connect(
        endpoint, &ClientEndpoint::forbiddenReceived, this, [this] { record(ServiceProtocol::notificationForbidden); });
    connect(endpoint, &ClientEndpoint::vpnConnectingReceived, this,
        [this] { record(ServiceProtocol::notificationVPNConnecting); });
    connect(endpoint, &ClientEndpoint::vpnConnectedReceived, this,
        [this] { record(ServiceProtocol::notificationVPNConnected); });
    connect(endpoint, &ClientEndpoint::vpnDisconnectingReceived, this,
        [this] { record(ServiceProtocol::notificationVPNDisconnecting); });
    connect(endpoint, &ClientEndpoint::vpnDisconnectedReceived, this,
        [this] { record(ServiceProtocol::notificationVPNDisconnected); });
    connect(endpoint, &ClientEndpoint::vpnMessageReceived, this,
        [this](QString message) { record(QStringLiteral("VPN_MESSAGE %1").arg(message)); });
    connect(endpoint, &ClientEndpoint::vpnErrorReceived, this, [this](QString error, bool isAuthError) {
        // The flag is spelled out, so an authentication error reads "VPN_ERROR <text>
        // is_auth_error=true".
        record(QStringLiteral("VPN_ERROR %1 is_auth_error=%2").arg(error, isAuthError ? "true" : "false"));
    });
    connect(endpoint, &ClientEndpoint::vpnStatisticsReceived, this, [this](qulonglong received, qulonglong sent) {
        record(QStringLiteral("VPN_STATISTICS recv_delta=%1 sent_delta=%2").arg(received).arg(sent));
    });
    connect(endpoint, &ClientEndpoint::vpnInformationReceived, this, [this](QString uid, QString address) {
        record(QStringLiteral("VPN_INFORMATION uid=%1 server_ip_address=%2").arg(uid, address));
    });
    // The payload map is dropped; only the type name is kept.
    connect(endpoint, &ClientEndpoint::unknownReceived, this,
        [this](QString type, QVariantMap) { record(QStringLiteral("UNKNOWN %1").arg(type)); });
}

QStringList NotificationTrace::linesOf(QString const& word) const
{
    QStringList found;
    for (QString const& line : m_lines) {
        // The word must match whole. With the word "VPN", neither "VPN_CONNECTED" nor "VPNX"
        // matches, while "VPN_ERROR x" does match the word "VPN_ERROR".
        if (line == word || line.startsWith(word + QLatin1Char(' '))) {
            found.append(line);
        }
    }
    return found;
}

QString NotificationTrace::waitFor(QString const& word, int timeoutMs, int from)
{
    // The deadline is fixed once, so repeated wake-ups never stretch the total wait past
    // timeoutMs.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Each pass rescans from `from`, so a line recorded while the loop ran is found on the
        // next pass.
        for (int index = from; index < m_lines.size(); ++index) {
            QString const& line = m_lines.at(index);
            if (line == word || line.startsWith(word + QLatin1Char(' '))) {
                return line;
            }
        }
        if (deadline.hasExpired()) {
            return QString();
        }
        // A fresh loop on each pass quits at the first new line or when the remaining time runs
        // out. Both connections go away when the loop is destroyed at the end of the pass.
        QEventLoop loop;
        QTimer::singleShot(deadline.remainingTime(), &loop, &QEventLoop::quit);
        connect(this, &NotificationTrace::recorded, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void NotificationTrace::record(QString const& line)
{
    m_lines.append(line);
    emit recorded(line);
}
