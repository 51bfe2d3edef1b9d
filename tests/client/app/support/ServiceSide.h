#pragma once

// The service's end of the link inside the test process: a real DaemonEndpoint on a socket suffix
// of the test's own, noting the commands it receives and sending notifications as lumatreld would.
#include "DaemonEndpoint.h"
#include "ProcessSupport.h"

#include <QStringList>
#include <memory>
#include <unistd.h>

class ServiceSide
{
public:
    // Appended to the service socket's path, so no test reaches an installed service.
    static QString uniqueSuffix()
    {
        static int counter = 0;
        return QStringLiteral(".app-test-%1-%2").arg(getpid()).arg(++counter);
    }

    explicit ServiceSide(const QString& suffix)
        : endpoint(std::make_unique<DaemonEndpoint>(suffix))
    {
        QObject::connect(endpoint.get(), &DaemonEndpoint::connectReceived, &context,
            [this](QString uid, QString, QString, QString, QString) {
                commands << QStringLiteral("VPN_CONNECT ") + uid;
                lastUid = uid;
            });
        QObject::connect(endpoint.get(), &DaemonEndpoint::disconnectReceived, &context,
            [this] { commands << QStringLiteral("VPN_DISCONNECT"); });
        QObject::connect(endpoint.get(), &DaemonEndpoint::logoutReceived, &context,
            [this] { commands << QStringLiteral("VPN_LOGOUT"); });
        QObject::connect(endpoint.get(), &DaemonEndpoint::clientConnected, &context, [this] { ++clients; });
    }

    bool waitForClient()
    {
        return ProcessSupport::waitFor([&] { return clients > 0; });
    }

    bool waitForCommand(const QString& command)
    {
        return ProcessSupport::waitFor([&] { return commands.contains(command); });
    }

    // Takes the last connect the way the service would, up to connected.
    void connected()
    {
        endpoint->sendVPNConnecting(lastUid);
        endpoint->sendVPNConnected(lastUid);
    }

    void disconnected()
    {
        endpoint->sendVPNDisconnecting(lastUid);
        endpoint->sendVPNDisconnected(lastUid);
    }

    QObject context;
    std::unique_ptr<DaemonEndpoint> endpoint;
    QStringList commands;
    QString lastUid;
    int clients = 0;
};
