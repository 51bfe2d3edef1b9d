// The first handler of the session chain: turns notification codes into translated texts, log lines
// and Qt signals. Its signals are raised on the engine's worker thread, so receivers on the main
// thread get them queued.
//
// It also decides what of the session the client is told: a message that repeats one told a moment
// ago is held back, and so is a server address that repeats the last one. Whatever the client is told
// has its line in the log; only the session's own lines (openvpn's, and messages held back) are
// bounded there.
#pragma once

#include "LogLineRateBound.h"
#include "RepeatedNotificationGate.h"
#include "session/BaseOpenVPNHandler.h"
#include "session/VPNNotification.h"

#include <LumatrelBuildSettings.h>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <cstddef>

Q_DECLARE_METATYPE(VPNNotification)

class QtDaemonHandler : public QObject, public BaseOpenVPNHandler
{
    Q_OBJECT

public:
    // sessionLinesBurst, sessionLinesPerSecond: how many of the session's own lines (the library's
    // log lines and the messages held back from the client) may reach the log at once, and then in
    // a second; clock: the time source of that bound and of holding back repeats.
    explicit QtDaemonHandler(
        std::size_t sessionLinesBurst = LUMATREL_SESSION_LOG_LINES_BURST,
        std::size_t sessionLinesPerSecond = LUMATREL_SESSION_LOG_LINES_PER_SECOND,
        LogLineRateBound::Clock clock = [] { return std::chrono::steady_clock::now(); });
    // Says how many lines were left out, if any: the session's queued work, which would say it a
    // moment later, goes with the session.
    ~QtDaemonHandler() override;

    OpenVPNHandlerResult handleConnectToVPN(std::string const& uid, std::string const& name,
        std::string const& username, std::string const& password, std::string const& configuration) override;
    OpenVPNHandlerResult handleVPNError(VPNNotification code, std::string const& message) override;
    OpenVPNHandlerResult handleVPNNotification(VPNNotification code, std::string const& message) override;
    OpenVPNHandlerResult handleVPNStatistics(long long received, long long sent) override;

    // Raises vpnInformation unless the address repeats the last one raised a moment ago.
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
    // A line of the session's own words: logged within the bound, counted otherwise. Only its line
    // is ever left out; the report it belongs to is acted on all the same.
    void logSessionLine(char const* category, QString const& message);
    // A line of what the client is told: always logged, after the count of what was left out before.
    void logToldLine(char const* category, QString const& message);
    // Says how many of the session's lines were left out since it last said so, if any.
    void reportLinesLeftOut();

    // Written by the connect command and read by the other calls, all on the worker thread.
    QString m_uid;
    QString m_name;
    // A server can make openvpn log thousands of lines a second; the log keeps the ones that matter.
    LogLineRateBound m_sessionLines;
    bool m_leftOutReportDue = false;
    // A server may repeat a message without end, and every notification costs the client a key
    // derivation to read.
    RepeatedNotificationGate m_repeats;
};
