// Keeps the connection state of the session, announces connecting and disconnecting itself when a
// command arrives, and drops the commands and notifications that do not fit the state, so that the
// client hears of each status change once.
#pragma once

#include "BaseOpenVPNHandler.h"

class NotificationsFilterHandler : public BaseOpenVPNHandler
{
public:
    enum State : int
    {
        Idle = 0,
        Connecting = 1,
        Connected = 2,
        Disconnecting = 3,
    };

    OpenVPNHandlerResult handleConnectToVPN(std::string const& uid, std::string const& name,
        std::string const& username, std::string const& password, std::string const& configuration) override;
    OpenVPNHandlerResult handleDisconnectFromVPN() override;
    OpenVPNHandlerResult handleVPNError(VPNNotification code, std::string const& message) override;
    OpenVPNHandlerResult handleVPNNotification(VPNNotification code, std::string const& message) override;
    OpenVPNHandlerResult handleVPNStatistics(long long received, long long sent) override;

    int state() const { return m_state; }

private:
    int m_state = Idle;
};
