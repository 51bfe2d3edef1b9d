/*
 * Gives a chain handler its default behaviour: every handle method returns Continue, and a
 * repeated connect is treated as a plain connect. The generate methods reach the manager through
 * the weak pointer set by setManager and address it by chain position. Connects and disconnects go
 * to the position after this handler; errors, notifications and statistics go to the one before
 * it. Until setManager runs, the manager pointer is empty, so every generate call does nothing.
 */
#include "BaseOpenVPNHandler.h"

OpenVPNHandlerResult BaseOpenVPNHandler::handleConnectToVPN(
    std::string const&, std::string const&, std::string const&, std::string const&, std::string const&)
{
    return OpenVPNHandlerResult::Continue;
}

OpenVPNHandlerResult BaseOpenVPNHandler::handleDisconnectFromVPN()
{
    return OpenVPNHandlerResult::Continue;
}

OpenVPNHandlerResult BaseOpenVPNHandler::handleVPNError(VPNNotification, std::string const&)
{
    return OpenVPNHandlerResult::Continue;
}

OpenVPNHandlerResult BaseOpenVPNHandler::handleVPNNotification(VPNNotification, std::string const&)
{
    return OpenVPNHandlerResult::Continue;
}

OpenVPNHandlerResult BaseOpenVPNHandler::handleVPNStatistics(long long, long long)
{
    return OpenVPNHandlerResult::Continue;
}

OpenVPNHandlerResult BaseOpenVPNHandler::handleRepeatedConnectToVPN(std::string const& uid, std::string const& name,
    std::string const& username, std::string const& password, std::string const& configuration)
{
    // Routes a repeat through the override of handleConnectToVPN, so a subclass that overrides
    // only that method handles both.
    return handleConnectToVPN(uid, name, username, password, configuration);
}

void BaseOpenVPNHandler::setManager(std::shared_ptr<IOpenVPNManager> manager, OpenVPNHandlerIndex index)
{
    m_manager = manager;
    m_index = index;
}

void BaseOpenVPNHandler::generateConnectToVPN(std::string const& uid, std::string const& name,
    std::string const& username, std::string const& password, std::string const& configuration)
{
    // lock() yields null once the manager is destroyed, and the call is then dropped.
    if (auto manager = m_manager.lock()) {
        manager->connectToVPN(uid, name, username, password, configuration, nextIndex());
    }
}

void BaseOpenVPNHandler::generateRepeatedConnectToVPNThroughSelf(std::string const& uid, std::string const& name,
    std::string const& username, std::string const& password, std::string const& configuration)
{
    if (auto manager = m_manager.lock()) {
        // Passes this handler's own index, not the next one, so the repeated connect starts its
        // walk here.
        manager->repeatConnectToVPN(uid, name, username, password, configuration, m_index);
    }
}

void BaseOpenVPNHandler::generateDisconnectFromVPN()
{
    if (auto manager = m_manager.lock()) {
        manager->disconnectFromVPN(nextIndex());
    }
}

void BaseOpenVPNHandler::generateVPNError(VPNNotification code, std::string const& message)
{
    if (auto manager = m_manager.lock()) {
        manager->onVPNError(code, message, previousIndex());
    }
}

void BaseOpenVPNHandler::generateVPNNotification(VPNNotification code, std::string const& message)
{
    if (auto manager = m_manager.lock()) {
        manager->onVPNNotification(code, message, previousIndex());
    }
}

void BaseOpenVPNHandler::generateVPNStatistics(long long received, long long sent)
{
    if (auto manager = m_manager.lock()) {
        manager->onVPNStatistics(received, sent, previousIndex());
    }
}

void BaseOpenVPNHandler::postpone(std::function<void()> callback, std::chrono::milliseconds delay)
{
    if (auto manager = m_manager.lock()) {
        manager->executeCallback(std::move(callback), delay);
    }
}

OpenVPNHandlerIndex BaseOpenVPNHandler::nextIndex() const
{
    // This handler's position plus one, turned back into an index.
    return handlerIndexAt(handlerPosition(m_index) + 1);
}

OpenVPNHandlerIndex BaseOpenVPNHandler::previousIndex() const
{
    return handlerIndexAt(handlerPosition(m_index) - 1);
}
