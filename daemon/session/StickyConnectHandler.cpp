#include "StickyConnectHandler.h"

StickyConnectHandler::StickyConnectHandler(std::chrono::milliseconds const& delay)
    : m_delay(delay)
{
}

OpenVPNHandlerResult StickyConnectHandler::handleConnectToVPN(std::string const& uid, std::string const& name,
    std::string const& username, std::string const& password, std::string const& configuration)
{
    // Raised through this handler itself: a disconnect queued between the repeat's due time and
    // its turn must still be able to withdraw it.
    m_repeatAction = [this, uid, name, username, password, configuration] {
        generateRepeatedConnectToVPNThroughSelf(uid, name, username, password, configuration);
    };
    return OpenVPNHandlerResult::Continue;
}

OpenVPNHandlerResult StickyConnectHandler::handleRepeatedConnectToVPN(
    std::string const&, std::string const&, std::string const&, std::string const&, std::string const&)
{
    if (!m_pending) {
        return OpenVPNHandlerResult::Stop; // a disconnect came first: no session starts after it
    }
    m_pending = false;
    generateVPNNotification(VPNNotification::Reconnecting, std::string());
    return OpenVPNHandlerResult::Continue;
}

OpenVPNHandlerResult StickyConnectHandler::handleVPNNotification(VPNNotification code, std::string const& message)
{
    switch (code) {
    case VPNNotification::Connected:
        m_attempts = 0;
        m_pending = false;
        m_sticky = true;
        return OpenVPNHandlerResult::Continue;
    case VPNNotification::Disconnecting:
    case VPNNotification::Disconnected:
        m_finalAction = [this, code, message] {
            generateVPNNotification(code, message);
            if (code == VPNNotification::Disconnecting) {
                generateVPNNotification(VPNNotification::Disconnected, message);
            }
        };
        return postponeReconnecting(code, message);
    default:
        return OpenVPNHandlerResult::Continue;
    }
}

OpenVPNHandlerResult StickyConnectHandler::handleVPNError(VPNNotification code, std::string const& message)
{
    m_finalAction = [this, code, message] {
        generateVPNError(code, message);
        generateVPNNotification(VPNNotification::Disconnecting, message);
        generateVPNNotification(VPNNotification::Disconnected, message);
    };
    return postponeReconnecting(code, message);
}

OpenVPNHandlerResult StickyConnectHandler::postponeReconnecting(VPNNotification code, std::string const& message)
{
    if (m_pending) {
        return OpenVPNHandlerResult::Stop;
    }
    if (!m_sticky || m_attempts >= m_attemptLimit) {
        return OpenVPNHandlerResult::Continue;
    }
    if (code != VPNNotification::Disconnecting && code != VPNNotification::Disconnected) {
        // As a notification the client still hears of the failure, while the disconnect-on-error
        // handler, which reacts to errors only, leaves the session alone.
        generateVPNNotification(code, message);
    }
    ++m_attempts;
    if (m_delay.count() > 1999) {
        generateVPNNotification(VPNNotification::ReconnectScheduled, std::string());
    }
    m_pending = true;
    std::weak_ptr<BaseOpenVPNHandler> self = weak_from_this();
    postpone(
        [self] {
            if (auto handler = self.lock()) {
                static_cast<StickyConnectHandler*>(handler.get())->runScheduledRepeat();
            }
        },
        m_delay);
    return OpenVPNHandlerResult::Stop;
}

void StickyConnectHandler::runScheduledRepeat()
{
    if (!m_pending) {
        return; // a disconnect command cancelled it
    }
    if (!m_repeatAction) {
        m_pending = false;
        generateVPNNotification(VPNNotification::Reconnecting, std::string());
        return;
    }
    // The repeat stays pending until its connect comes back here (handleRepeatedConnectToVPN).
    m_repeatAction();
}

OpenVPNHandlerResult StickyConnectHandler::handleDisconnectFromVPN()
{
    if (m_pending) {
        m_pending = false;
        m_sticky = false;
        // No session runs while a repeat is pending, so the command ends here and the client gets
        // the notifications that were held back.
        if (m_finalAction) {
            m_finalAction();
        }
        return OpenVPNHandlerResult::Stop;
    }
    m_sticky = false;
    return OpenVPNHandlerResult::Continue;
}
