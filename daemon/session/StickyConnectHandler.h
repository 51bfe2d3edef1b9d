// Once the tunnel has been up, repeats the connect when the session fails (up to ten times in a row,
// one delay apart) and holds back the final error and disconnect notifications meanwhile, so the
// client sees a reconnect rather than a drop.
#pragma once

#include "BaseOpenVPNHandler.h"

#include <chrono>
#include <cstdint>
#include <functional>

class StickyConnectHandler : public BaseOpenVPNHandler
{
public:
    explicit StickyConnectHandler(std::chrono::milliseconds const& delay);

    OpenVPNHandlerResult handleConnectToVPN(std::string const& uid, std::string const& name,
        std::string const& username, std::string const& password, std::string const& configuration) override;
    // Only this handler's own repeat: passed on unless a disconnect came first.
    OpenVPNHandlerResult handleRepeatedConnectToVPN(std::string const& uid, std::string const& name,
        std::string const& username, std::string const& password, std::string const& configuration) override;
    OpenVPNHandlerResult handleDisconnectFromVPN() override;
    OpenVPNHandlerResult handleVPNError(VPNNotification code, std::string const& message) override;
    OpenVPNHandlerResult handleVPNNotification(VPNNotification code, std::string const& message) override;

    OpenVPNHandlerResult postponeReconnecting(VPNNotification code, std::string const& message);

private:
    void runScheduledRepeat();

    std::chrono::milliseconds m_delay;
    std::uint64_t m_attemptLimit = 10;
    std::uint64_t m_attempts = 0; // since the tunnel was last up
    // Both actions are run only by this handler, on the worker thread.
    std::function<void()> m_repeatAction; // the last connect command, raised again
    std::function<void()> m_finalAction; // the notifications of the last failure held back
    bool m_pending = false; // a repeat is scheduled, or raised and not yet back here
    bool m_sticky = false; // the tunnel has been up since the last disconnect command
};
