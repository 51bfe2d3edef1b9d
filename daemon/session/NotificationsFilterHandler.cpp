/*
 * Keeps the session state in one int and gates each call by it. Connect and disconnect pass only
 * from the states they fit, and the filter announces Connecting or Disconnecting itself.
 * Notifications move the state, and one repeating the state is dropped. Errors pass unless Idle,
 * and traffic reports pass only while Connected.
 */
#include "NotificationsFilterHandler.h"

OpenVPNHandlerResult NotificationsFilterHandler::handleConnectToVPN(
    std::string const&, std::string const&, std::string const&, std::string const&, std::string const&)
{
    // A second connect while a session is starting, up or ending ends its walk here without a
    // notification.
    if (m_state != Idle) {
        return OpenVPNHandlerResult::Stop;
    }
    generateVPNNotification(VPNNotification::Connecting, std::string());
    m_state = Connecting;
    return OpenVPNHandlerResult::Continue;
}

OpenVPNHandlerResult NotificationsFilterHandler::handleDisconnectFromVPN()
{
    // Dropped from Idle or Disconnecting, so Disconnecting is announced once per session.
    if (m_state != Connecting && m_state != Connected) {
        return OpenVPNHandlerResult::Stop;
    }
    generateVPNNotification(VPNNotification::Disconnecting, std::string());
    m_state = Disconnecting;
    return OpenVPNHandlerResult::Continue;
}

OpenVPNHandlerResult NotificationsFilterHandler::handleVPNError(VPNNotification, std::string const&)
{
    return m_state == Idle ? OpenVPNHandlerResult::Stop : OpenVPNHandlerResult::Continue;
}

OpenVPNHandlerResult NotificationsFilterHandler::handleVPNNotification(VPNNotification code, std::string const&)
{
    if (m_state == Idle) {
        return OpenVPNHandlerResult::Stop; // nothing of a session that is not running, log lines included
    }
    // A status equal to the current state is the driver repeating what this filter already announced.
    auto moveTo = [this](int next) {
        if (m_state == next) {
            return OpenVPNHandlerResult::Stop;
        }
        m_state = next;
        return OpenVPNHandlerResult::Continue;
    };
    switch (code) {
    case VPNNotification::Connecting:
        return moveTo(Connecting);
    case VPNNotification::Connected:
        return moveTo(Connected);
    case VPNNotification::Disconnecting:
        return moveTo(Disconnecting);
    case VPNNotification::Disconnected:
        return moveTo(Idle);
    // Other codes, log lines among them, pass in every state but Idle and leave the state as it
    // is.
    default:
        return OpenVPNHandlerResult::Continue;
    }
}

OpenVPNHandlerResult NotificationsFilterHandler::handleVPNStatistics(long long, long long)
{
    return m_state == Connected ? OpenVPNHandlerResult::Continue : OpenVPNHandlerResult::Stop;
}
