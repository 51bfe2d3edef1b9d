// The first handler of the session chain: turns notification codes into translated texts, log lines
// and Qt signals. Its signals are raised on the engine's worker thread, so receivers on the main
// thread get them queued.
#pragma once

#include "session/BaseOpenVPNHandler.h"
#include "session/VPNNotification.h"

#include <QMetaType>
#include <QObject>
#include <QString>

Q_DECLARE_METATYPE(VPNNotification)

class QtDaemonHandler : public QObject, public BaseOpenVPNHandler
{
    Q_OBJECT

public:
    QtDaemonHandler();

    OpenVPNHandlerResult handleConnectToVPN(std::string const& uid, std::string const& name,
        std::string const& username, std::string const& password, std::string const& configuration) override;
    OpenVPNHandlerResult handleVPNError(VPNNotification code, std::string const& message) override;
    OpenVPNHandlerResult handleVPNNotification(VPNNotification code, std::string const& message) override;
    OpenVPNHandlerResult handleVPNStatistics(long long received, long long sent) override;

    void handleVPNServerIP(std::string const& address);
    // The translated text of a code, with the configuration name of the current connect in place of %1.
    QString localizeNotification(VPNNotification code) const;
    OpenVPNHandlerResult handleVPNMessage(VPNNotification code, std::string const& message, bool isError);

signals:
    void vpnLog(QString uid, VPNNotification notification, QString message);
    void vpnMessage(QString uid, VPNNotification notification, QString message);
    void vpnError(QString uid, VPNNotification notification, QString error);
    void vpnStatistics(QString uid, qulonglong recvDelta, qulonglong sentDelta);
    void vpnInformation(QString uid, QString ip);
    void vpnConnecting(QString uid);
    void vpnConnected(QString uid);
    void vpnDisconnecting(QString uid);
    void vpnDisconnected(QString uid);

private:
    // Written by the connect command and read by the other calls, all on the worker thread.
    QString m_uid;
    QString m_name;
};
