// The session engine as the handlers and the dispatcher see it.
#pragma once

#include "OpenVPNHandlerIndex.h"
#include "VPNNotification.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// Declared only, since handlers are passed here through shared_ptr and the full type is not
// needed.
class IOpenVPNHandler;

// Implemented outside the handlers; each handler reaches it through setManager and raises its
// calls here with its own position as index.
class IOpenVPNManager
{
public:
    virtual ~IOpenVPNManager() = default;
    // index names who raises the call: a registered handler's position, or First for a command
    // from outside the chain, which then walks from position 0.
    virtual void connectToVPN(std::string const& uid, std::string const& name, std::string const& username,
        std::string const& password, std::string const& configuration, OpenVPNHandlerIndex index)
        = 0;
    virtual void disconnectFromVPN(OpenVPNHandlerIndex index) = 0;
    virtual void onVPNError(VPNNotification code, std::string const& message, OpenVPNHandlerIndex index) = 0;
    virtual void onVPNNotification(VPNNotification code, std::string const& message, OpenVPNHandlerIndex index) = 0;
    // Byte counts since the previous report.
    virtual void onVPNStatistics(long long received, long long sent, OpenVPNHandlerIndex index) = 0;
    virtual void registerHandler(std::shared_ptr<IOpenVPNHandler> handler) = 0;
    // Queued callbacks run on the engine's worker, so a slow callback holds back every later call.
    virtual void executeCallback(std::function<void()> callback, std::chrono::milliseconds const& delay) = 0;
    // Queues a command walk that calls handleRepeatedConnectToVPN.
    virtual void repeatConnectToVPN(std::string const& uid, std::string const& name, std::string const& username,
        std::string const& password, std::string const& configuration, OpenVPNHandlerIndex index)
        = 0;
};
