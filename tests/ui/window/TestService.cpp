/*
 * Counts the endpoint's connect, disconnect and logout requests and answers them with timed status
 * reports, and currentUid ties each delayed reply to the session still current.
 */
#include "TestService.h"

#include "DaemonEndpoint.h"

#include <QTimer>

TestService::TestService(const QString& socketSuffix, QObject* parent)
    : QObject(parent)
    , endpoint(new DaemonEndpoint(socketSuffix, this))
{
    connect(endpoint, &DaemonEndpoint::connectReceived, this,
        [this](const QString& uid, const QString&, const QString&, const QString&, const QString&) { onConnect(uid); });
    connect(endpoint, &DaemonEndpoint::disconnectReceived, this, &TestService::onDisconnect);
    connect(endpoint, &DaemonEndpoint::logoutReceived, this, [this] { ++logoutCount; });
}

// A real session takes a moment between its reports; the interface shows each of them.
void TestService::onConnect(const QString& uid)
{
    ++connectCount;
    currentUid = uid;
    endpoint->sendVPNConnecting(uid);
    QTimer::singleShot(600, this, [this, uid] {
        // A disconnect or a newer connect within the 600 ms changes currentUid, so this stale
        // reply is dropped.
        if (currentUid != uid)
            return;
        endpoint->sendVPNInformation(uid, QStringLiteral("10.8.0.1"));
        endpoint->sendVPNConnected(uid);
    });
}

void TestService::onDisconnect()
{
    ++disconnectCount;
    const QString uid = currentUid;
    // Clearing first makes any pending connect timer see a different uid and stay silent.
    currentUid.clear();
    // A disconnect without a session is still counted but reports nothing.
    if (uid.isEmpty())
        return;
    endpoint->sendVPNDisconnecting(uid);
    QTimer::singleShot(300, this, [this, uid] { endpoint->sendVPNDisconnected(uid); });
}
