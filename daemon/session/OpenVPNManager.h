// The session engine: owns the chain of handlers and one worker thread that runs every handler call,
// one at a time, from a queue ordered by due time (whole seconds of the steady clock).
#pragma once

#include "IOpenVPNHandler.h"
#include "IOpenVPNManager.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class OpenVPNManager : public std::enable_shared_from_this<OpenVPNManager>, public IOpenVPNManager
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // clock: the time source of the queue; tests pass one they can move by hand.
    explicit OpenVPNManager(Clock clock = std::chrono::steady_clock::now);
    ~OpenVPNManager() override;

    // Stops the worker and waits for it on the caller's thread (not on the worker), dropping the
    // queued calls unrun: whoever else still holds the engine, its worker has ended on return.
    void shutdown();

    OpenVPNManager(OpenVPNManager const&) = delete;
    OpenVPNManager& operator=(OpenVPNManager const&) = delete;

    void connectToVPN(std::string const& uid, std::string const& name, std::string const& username,
        std::string const& password, std::string const& configuration, OpenVPNHandlerIndex index) override;
    void disconnectFromVPN(OpenVPNHandlerIndex index) override;
    void onVPNError(VPNNotification code, std::string const& message, OpenVPNHandlerIndex index) override;
    void onVPNNotification(VPNNotification code, std::string const& message, OpenVPNHandlerIndex index) override;
    void onVPNStatistics(long long received, long long sent, OpenVPNHandlerIndex index) override;
    // All handlers are registered before the first call is queued; the walks read the list unlocked.
    void registerHandler(std::shared_ptr<IOpenVPNHandler> handler) override;
    void executeCallback(std::function<void()> callback, std::chrono::milliseconds const& delay) override;
    void repeatConnectToVPN(std::string const& uid, std::string const& name, std::string const& username,
        std::string const& password, std::string const& configuration, OpenVPNHandlerIndex index) override;

private:
    using HandlerCall = std::function<OpenVPNHandlerResult(std::shared_ptr<IOpenVPNHandler> const&)>;
    struct Queue;

    void queueCommandWalk(HandlerCall call, OpenVPNHandlerIndex index);
    void queueNotificationWalk(HandlerCall call, OpenVPNHandlerIndex index);
    void walkCommands(HandlerCall const& call, OpenVPNHandlerIndex index);
    void walkNotifications(HandlerCall const& call, OpenVPNHandlerIndex index);
    static void threadProc(std::shared_ptr<Queue> queue);

    // Shared with the worker thread, so that an engine released by a handler on the worker thread
    // itself can let the worker run out on its own instead of joining it.
    std::shared_ptr<Queue> m_queue;
    std::unique_ptr<std::thread> m_thread;
    std::vector<std::shared_ptr<IOpenVPNHandler>> m_handlers;
};
