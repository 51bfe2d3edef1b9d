// The base of every handler of the session chain: passes every call on and lets the handler start
// calls of its own next to its position.
#pragma once

#include "IOpenVPNHandler.h"
#include "IOpenVPNManager.h"

#include <chrono>
#include <functional>
#include <memory>

class BaseOpenVPNHandler : public std::enable_shared_from_this<BaseOpenVPNHandler>, public IOpenVPNHandler
{
public:
    OpenVPNHandlerResult handleConnectToVPN(std::string const& uid, std::string const& name,
        std::string const& username, std::string const& password, std::string const& configuration) override;
    OpenVPNHandlerResult handleDisconnectFromVPN() override;
    OpenVPNHandlerResult handleVPNError(VPNNotification code, std::string const& message) override;
    OpenVPNHandlerResult handleVPNNotification(VPNNotification code, std::string const& message) override;
    OpenVPNHandlerResult handleVPNStatistics(long long received, long long sent) override;
    void setManager(std::shared_ptr<IOpenVPNManager> manager, OpenVPNHandlerIndex index) override;
    // Any connect to a handler that does not tell repeats apart.
    OpenVPNHandlerResult handleRepeatedConnectToVPN(std::string const& uid, std::string const& name,
        std::string const& username, std::string const& password, std::string const& configuration) override;

    // Commands start after this handler, notifications before it; all are queued, so they run after
    // the walk in progress. They may be called from any thread; once the engine is gone they do nothing.
    virtual void generateConnectToVPN(std::string const& uid, std::string const& name, std::string const& username,
        std::string const& password, std::string const& configuration);
    virtual void generateDisconnectFromVPN();
    virtual void generateVPNError(VPNNotification code, std::string const& message);
    virtual void generateVPNNotification(VPNNotification code, std::string const& message);
    virtual void generateVPNStatistics(long long received, long long sent);
    virtual void postpone(std::function<void()> callback, std::chrono::milliseconds delay);

    OpenVPNHandlerIndex index() const { return m_index; }

protected:
    // A repeated connect that starts at this handler itself, not after it: a handler that raises a
    // command it may still have to withdraw gets its say when the command's turn comes, after every
    // command queued before it, and knows the command for its own by its mark.
    void generateRepeatedConnectToVPNThroughSelf(std::string const& uid, std::string const& name,
        std::string const& username, std::string const& password, std::string const& configuration);

private:
    OpenVPNHandlerIndex nextIndex() const;
    OpenVPNHandlerIndex previousIndex() const;

    // Weak, so that the engine, which holds its handlers, and the handlers form no ownership cycle.
    std::weak_ptr<IOpenVPNManager> m_manager;
    OpenVPNHandlerIndex m_index = OpenVPNHandlerIndex::Unassigned;
};
