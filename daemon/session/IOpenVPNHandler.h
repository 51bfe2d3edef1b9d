// A member of the session chain. Every operation runs on the engine's worker thread.
#pragma once

#include "OpenVPNHandlerIndex.h"
#include "OpenVPNHandlerResult.h"
#include "VPNNotification.h"

#include <memory>
#include <string>

class IOpenVPNManager;

class IOpenVPNHandler
{
public:
    virtual ~IOpenVPNHandler() = default;
    virtual OpenVPNHandlerResult handleConnectToVPN(std::string const& uid, std::string const& name,
        std::string const& username, std::string const& password, std::string const& configuration)
        = 0;
    virtual OpenVPNHandlerResult handleDisconnectFromVPN() = 0;
    virtual OpenVPNHandlerResult handleVPNError(VPNNotification code, std::string const& message) = 0;
    virtual OpenVPNHandlerResult handleVPNNotification(VPNNotification code, std::string const& message) = 0;
    virtual OpenVPNHandlerResult handleVPNStatistics(long long received, long long sent) = 0;
    virtual void setManager(std::shared_ptr<IOpenVPNManager> manager, OpenVPNHandlerIndex index) = 0;
    // A connect that a handler raised again of its own accord (the sticky reconnect): marked as such,
    // so the handler that raised it knows it from any new connect, whatever came in between.
    virtual OpenVPNHandlerResult handleRepeatedConnectToVPN(std::string const& uid, std::string const& name,
        std::string const& username, std::string const& password, std::string const& configuration)
        = 0;
};
