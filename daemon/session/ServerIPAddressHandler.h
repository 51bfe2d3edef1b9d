// Finds the VPN server's address in the library's "Connecting to [host]:port (address) via ..." log
// line and hands it to a callback, at every connection attempt; only an IP address is handed on.
#pragma once

#include "BaseOpenVPNHandler.h"

#include <functional>
#include <optional>
#include <string>

class ServerIPAddressHandler : public BaseOpenVPNHandler
{
public:
    explicit ServerIPAddressHandler(std::function<void(std::string const&)> callback);

    OpenVPNHandlerResult handleVPNNotification(VPNNotification code, std::string const& message) override;

    // The address of the first match, anywhere in the text, of the case-insensitive pattern
    //   Connecting to \[[^\]]+\]\:(\d+) \(([^)]+)\).*via.*
    // found in linear time: a server controls the text, and a backtracking matcher runs out of
    // stack on a line of about 100,000 characters.
    static std::optional<std::string> findServerAddress(std::string const& text);

private:
    std::function<void(std::string const&)> m_callback;
};
