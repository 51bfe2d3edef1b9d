/*
 * Both ends include this one header, so a key or name changed here changes on the client and the
 * service together; the constants are inline, so every file that includes them shares one object
 * without a separate definition.
 */
#pragma once

#include <QString>

// The words and keys spoken over the service socket, by both of its ends. Every message is a map:
// a command (client to service) names itself under commandTypeKey, a notification (service to
// client) under notificationTypeKey; the other keys carry that message's values.
namespace ServiceProtocol {

// Commands.
inline const QString commandTypeKey = QStringLiteral("command");
// Keys for a command's values, set beside commandTypeKey in the same map.
inline const QString commandConfigurationKey = QStringLiteral("configuration");
inline const QString commandClientProcessIDKey = QStringLiteral("clientProcessID");
inline const QString commandDomainsListKey = QStringLiteral("domainsList");

// Command names, each sent as the value under commandTypeKey; the two ends match only while both
// are built from these same strings.
inline const QString commandConnect = QStringLiteral("VPN_CONNECT");
inline const QString commandDisconnect = QStringLiteral("VPN_DISCONNECT");
inline const QString commandLogin = QStringLiteral("VPN_LOGIN");
inline const QString commandLogout = QStringLiteral("VPN_LOGOUT");
inline const QString commandEnableVPNKillSwitch = QStringLiteral("VPN_ENABLE_KILL_SWITCH");
inline const QString commandDisableVPNKillSwitch = QStringLiteral("VPN_DISABLE_KILL_SWITCH");

// Notifications.
inline const QString notificationTypeKey = QStringLiteral("notification");
// Keys for a notification's values, set beside notificationTypeKey in the same map.
inline const QString notificationVersionKey = QStringLiteral("version");
inline const QString notificationVPNUidKey = QStringLiteral("uid");
inline const QString notificationMessageKey = QStringLiteral("message");
inline const QString notificationErrorKey = QStringLiteral("error");
inline const QString notificationIsAuthErrorKey = QStringLiteral("is_auth_error");
inline const QString notificationRecvDeltaKey = QStringLiteral("recv_delta");
inline const QString notificationSentDeltaKey = QStringLiteral("sent_delta");
inline const QString notificationServerIPKey = QStringLiteral("server_ip_address");

// Notification names, each sent as the value under notificationTypeKey.
inline const QString notificationReady = QStringLiteral("READY");
inline const QString notificationForbidden = QStringLiteral("FORBIDDEN");
inline const QString notificationVPNConnecting = QStringLiteral("VPN_CONNECTING");
inline const QString notificationVPNConnected = QStringLiteral("VPN_CONNECTED");
inline const QString notificationVPNDisconnecting = QStringLiteral("VPN_DISCONNECTING");
inline const QString notificationVPNDisconnected = QStringLiteral("VPN_DISCONNECTED");
inline const QString notificationVPNMessage = QStringLiteral("VPN_MESSAGE");
inline const QString notificationVPNError = QStringLiteral("VPN_ERROR");
inline const QString notificationVPNStatistics = QStringLiteral("VPN_STATISTICS");
inline const QString notificationVPNInformation = QStringLiteral("VPN_INFORMATION");

} // namespace ServiceProtocol
