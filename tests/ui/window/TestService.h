#pragma once

#include <QObject>
#include <QString>

class DaemonEndpoint;

// Answers the program like the VPN service would, on a socket of its own: greets with READY,
// announces connecting, the server's address and connected for a connect, and disconnecting and
// disconnected for a disconnect.
class TestService : public QObject
{
    Q_OBJECT

public:
    explicit TestService(const QString& socketSuffix, QObject* parent = nullptr);

    Q_INVOKABLE int connects() const { return connectCount; }
    Q_INVOKABLE int disconnects() const { return disconnectCount; }
    Q_INVOKABLE int logouts() const { return logoutCount; }

private:
    void onConnect(const QString& uid);
    void onDisconnect();

    DaemonEndpoint* endpoint;
    QString currentUid;
    int connectCount = 0;
    int disconnectCount = 0;
    int logoutCount = 0;
};
