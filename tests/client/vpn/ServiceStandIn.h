#pragma once

// The service's side of the link inside the test process: a real DaemonEndpoint on the test's own
// socket suffix, recording the commands it receives as one line each, and sending the notifications
// a test asks for the way lumatreld would.
#include "DaemonEndpoint.h"
#include "LinkTestSupport.h"

#include <QStringList>
#include <memory>

class ServiceStandIn
{
public:
    explicit ServiceStandIn(QString const& suffix)
        : endpoint(std::make_unique<DaemonEndpoint>(suffix))
    {
        QObject::connect(endpoint.get(), &DaemonEndpoint::connectReceived, &context,
            [this](QString uid, QString name, QString configuration, QString username, QString password) {
                commands << QStringLiteral("VPN_CONNECT %1 %2 user=%3 password=%4").arg(uid, name, username, password);
                profiles << configuration;
            });
        QObject::connect(endpoint.get(), &DaemonEndpoint::disconnectReceived, &context,
            [this] { commands << QStringLiteral("VPN_DISCONNECT"); });
        QObject::connect(endpoint.get(), &DaemonEndpoint::logoutReceived, &context,
            [this] { commands << QStringLiteral("VPN_LOGOUT"); });
        QObject::connect(endpoint.get(), &DaemonEndpoint::enableVPNKillSwitchReceived, &context,
            [this](QList<quint64>, QList<QString>) { commands << QStringLiteral("VPN_ENABLE_KILL_SWITCH"); });
        QObject::connect(endpoint.get(), &DaemonEndpoint::disableVPNKillSwitchReceived, &context,
            [this] { commands << QStringLiteral("VPN_DISABLE_KILL_SWITCH"); });
        QObject::connect(endpoint.get(), &DaemonEndpoint::clientConnected, &context, [this] { ++clients; });
    }

    // The commands since the last call, which are then forgotten.
    QStringList take()
    {
        QStringList taken = commands;
        commands.clear();
        return taken;
    }

    bool waitForCommands(int count, int timeoutMs = 5000)
    {
        return LinkTestSupport::waitFor([&] { return commands.size() >= count; }, timeoutMs);
    }

    QObject context;
    std::unique_ptr<DaemonEndpoint> endpoint;
    QStringList commands;
    QStringList profiles;
    int clients = 0;
};
