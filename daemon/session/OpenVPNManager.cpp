/*
 * Runs every handler call of the session on one worker thread. Public commands and events become
 * walks over the handler chain, which are queued as callbacks with a due time and drained in due
 * order by threadProc. The Queue is shared between the engine and the worker. The worker reaches
 * the engine only through queued callbacks, and those hold it weakly. Commands walk the chain from
 * an index toward its end, notifications from an index toward its start, and a handler returning
 * Stop ends the walk. Setting the queue's stopped flag ends new queuing, walks and the worker loop
 * alike.
 */
#include "OpenVPNManager.h"

#include "GuardedCall.h"
#include "SessionThreads.h"

#include <algorithm>
#include <exception>

namespace {

using TimePoint = std::chrono::steady_clock::time_point;

// Truncates to whole seconds since the clock's epoch, so 12.7 s becomes 12 s; the queue's now
// therefore advances only once per second.
TimePoint wholeSeconds(TimePoint time)
{
    return TimePoint(std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()));
}

} // namespace

struct OpenVPNManager::Queue
{
    struct Entry
    {
        std::function<void()> callback;
        TimePoint due;
    };

    explicit Queue(Clock clock)
        : clock(std::move(clock))
    {
    }

    std::condition_variable condition;
    std::mutex mutex;
    std::atomic<bool> stopped { false };
    std::deque<Entry> entries; // sorted by due time; equal due times keep their queueing order
    // The steady clock, not the wall clock: a clock step must neither stall nor rush the queue.
    Clock const clock;

    // Due times are not truncated, only now: an entry due at 12.5 s is still waiting at a real
    // 12.9 s, because now reads 12 s, and it becomes due at 13.0 s.
    TimePoint now() const { return wholeSeconds(clock()); }
};

OpenVPNManager::OpenVPNManager(Clock clock)
    : m_queue(std::make_shared<Queue>(std::move(clock)))
{
    // The worker gets its own shared pointer to the queue rather than this, so the queue lives as
    // long as the worker, even when the worker is detached and the engine is gone.
    m_thread = std::make_unique<std::thread>(&OpenVPNManager::threadProc, m_queue);
}

OpenVPNManager::~OpenVPNManager()
{
    // The flag is set before joining because the worker checks it in both of its loops and leaves
    // after its current callback; the notification cuts a pending 100 ms wait short.
    m_queue->stopped.store(true);
    m_queue->condition.notify_all();
    if (m_thread && m_thread->joinable()) {
        // The last owner may be a handler running on the worker thread; that thread cannot wait for
        // itself, so it is left to finish its current callback and end on its own.
        if (m_thread->get_id() == std::this_thread::get_id()) {
            m_thread->detach();
        } else {
            m_thread->join();
        }
    }
    m_thread.reset();

    // The queued callbacks are taken out under the lock but destroyed after it is released, so
    // whatever their captures do on destruction never runs under the queue mutex.
    std::deque<Queue::Entry> dropped;
    {
        std::lock_guard<std::mutex> lock(m_queue->mutex);
        dropped.swap(m_queue->entries);
    }
    dropped.clear();
    m_handlers.clear();
}

void OpenVPNManager::shutdown()
{
    m_queue->stopped.store(true);
    m_queue->condition.notify_all();
    if (m_thread && m_thread->joinable() && m_thread->get_id() != std::this_thread::get_id()) {
        m_thread->join();
    }
    // As in the destructor, the swapped-out callbacks are destroyed at the end of the function,
    // outside the lock.
    std::deque<Queue::Entry> dropped;
    {
        std::lock_guard<std::mutex> lock(m_queue->mutex);
        dropped.swap(m_queue->entries);
    }
}

void OpenVPNManager::connectToVPN(std::string const& uid, std::string const& name, std::string const& username,
    std::string const& password, std::string const& configuration, OpenVPNHandlerIndex index)
{
    // Once stopped, commands are dropped without queuing. The lambda below captures copies of the
    // strings, since the references do not outlive this call.
    if (m_queue->stopped.load()) {
        return;
    }
    queueCommandWalk(
        [=](std::shared_ptr<IOpenVPNHandler> const& handler) {
            return handler->handleConnectToVPN(uid, name, username, password, configuration);
        },
        index);
}

void OpenVPNManager::repeatConnectToVPN(std::string const& uid, std::string const& name, std::string const& username,
    std::string const& password, std::string const& configuration, OpenVPNHandlerIndex index)
{
    if (m_queue->stopped.load()) {
        return;
    }
    queueCommandWalk(
        [=](std::shared_ptr<IOpenVPNHandler> const& handler) {
            return handler->handleRepeatedConnectToVPN(uid, name, username, password, configuration);
        },
        index);
}

void OpenVPNManager::disconnectFromVPN(OpenVPNHandlerIndex index)
{
    if (m_queue->stopped.load()) {
        return;
    }
    queueCommandWalk(
        [](std::shared_ptr<IOpenVPNHandler> const& handler) { return handler->handleDisconnectFromVPN(); }, index);
}

void OpenVPNManager::onVPNError(VPNNotification code, std::string const& message, OpenVPNHandlerIndex index)
{
    if (m_queue->stopped.load()) {
        return;
    }
    queueNotificationWalk(
        [=](std::shared_ptr<IOpenVPNHandler> const& handler) { return handler->handleVPNError(code, message); }, index);
}

void OpenVPNManager::onVPNNotification(VPNNotification code, std::string const& message, OpenVPNHandlerIndex index)
{
    if (m_queue->stopped.load()) {
        return;
    }
    queueNotificationWalk(
        [=](std::shared_ptr<IOpenVPNHandler> const& handler) { return handler->handleVPNNotification(code, message); },
        index);
}

void OpenVPNManager::onVPNStatistics(long long received, long long sent, OpenVPNHandlerIndex index)
{
    if (m_queue->stopped.load()) {
        return;
    }
    queueNotificationWalk(
        [=](std::shared_ptr<IOpenVPNHandler> const& handler) { return handler->handleVPNStatistics(received, sent); },
        index);
}

void OpenVPNManager::registerHandler(std::shared_ptr<IOpenVPNHandler> handler)
{
    // The new handler's index is made from the current size, which is the position it is about to
    // take: with two handlers registered, the third gets position 2. shared_from_this requires the
    // engine to be owned by a shared_ptr already.
    handler->setManager(shared_from_this(), handlerIndexAt(static_cast<std::int64_t>(m_handlers.size())));
    m_handlers.push_back(std::move(handler));
}

void OpenVPNManager::executeCallback(std::function<void()> callback, std::chrono::milliseconds const& delay)
{
    if (m_queue->stopped.load()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_queue->mutex);
        // The delay is added to the whole-second now: called at 12.7 s with a 0 ms delay, the
        // entry is due at 12 s and runs on the worker's next pass.
        TimePoint const due = m_queue->now() + delay;
        auto& entries = m_queue->entries;
        // upper_bound places the entry after every entry due at or before it. With entries due at
        // 5, 5 and 7 s, a new 5 s entry goes between the second 5 and the 7.
        auto const position = std::upper_bound(entries.begin(), entries.end(), due,
            [](TimePoint const& time, Queue::Entry const& entry) { return time < entry.due; });
        entries.insert(position, Queue::Entry { std::move(callback), due });
    }
    // Notified after unlocking, so the woken worker does not immediately block on the mutex.
    m_queue->condition.notify_all();
}

void OpenVPNManager::queueCommandWalk(HandlerCall call, OpenVPNHandlerIndex index)
{
    // The walk holds the engine weakly: a walk still queued must not keep a released engine alive.
    std::weak_ptr<OpenVPNManager> engine = weak_from_this();
    executeCallback(
        [engine, call = std::move(call), index] {
            if (auto self = engine.lock()) {
                self->walkCommands(call, index);
            }
        },
        std::chrono::milliseconds(0));
}

void OpenVPNManager::queueNotificationWalk(HandlerCall call, OpenVPNHandlerIndex index)
{
    std::weak_ptr<OpenVPNManager> engine = weak_from_this();
    executeCallback(
        [engine, call = std::move(call), index] {
            if (auto self = engine.lock()) {
                self->walkNotifications(call, index);
            }
        },
        std::chrono::milliseconds(0));
}

void OpenVPNManager::walkCommands(HandlerCall const& call, OpenVPNHandlerIndex index)
{
    auto const count = static_cast<std::int64_t>(m_handlers.size());
    // Commands move toward the end of the chain, and First starts at position 0. A negative
    // position reaches nobody. The walk ends at the first Stop or as soon as the engine is
    // stopped.
    std::int64_t position = index == OpenVPNHandlerIndex::First ? 0 : handlerPosition(index);
    if (position < 0) {
        return; // outside the chain: nobody is reached
    }
    for (; position < count && !m_queue->stopped.load(); ++position) {
        // Copied into a local shared_ptr, so the handler stays alive through its own call.
        std::shared_ptr<IOpenVPNHandler> handler = m_handlers[static_cast<std::size_t>(position)];
        if (call(handler) == OpenVPNHandlerResult::Stop) {
            return;
        }
    }
}

void OpenVPNManager::walkNotifications(HandlerCall const& call, OpenVPNHandlerIndex index)
{
    auto const count = static_cast<std::int64_t>(m_handlers.size());
    // Notifications move backward toward position 0, and Last starts at the final handler. With no
    // handlers registered that is -1, so the loop below does not run.
    std::int64_t position = index == OpenVPNHandlerIndex::Last ? count - 1 : handlerPosition(index);
    if (position >= count) {
        return; // outside the chain: nobody is reached
    }
    for (; position >= 0 && !m_queue->stopped.load(); --position) {
        std::shared_ptr<IOpenVPNHandler> handler = m_handlers[static_cast<std::size_t>(position)];
        if (call(handler) == OpenVPNHandlerResult::Stop) {
            return;
        }
    }
}

// Static and given only the queue, so it can run on after the engine is gone.
void OpenVPNManager::threadProc(std::shared_ptr<Queue> sharedQueue)
{
    SessionThreads::Member const member;
    std::shared_ptr<Queue> const queue = std::move(sharedQueue);
    while (!queue->stopped.load()) {
        {
            std::unique_lock<std::mutex> lock(queue->mutex);
            // Waits only when the front entry is not yet due; a notify from executeCallback or a
            // stop ends the wait early.
            bool const nothingDue = queue->entries.empty() || queue->entries.front().due > queue->now();
            if (nothingDue) {
                // Bounded, so that a clock that moved on or a missed wake-up delays the queue by 100 ms at most.
                queue->condition.wait_for(lock, std::chrono::milliseconds(100));
            }
        }
        // Drains every entry already due, one at a time, and retakes the lock for each. An entry
        // that a callback queues with zero delay is due at once, so it runs in this same pass.
        while (!queue->stopped.load()) {
            std::function<void()> callback;
            {
                std::lock_guard<std::mutex> lock(queue->mutex);
                if (queue->entries.empty() || queue->entries.front().due > queue->now()) {
                    break;
                }
                callback = std::move(queue->entries.front().callback);
                queue->entries.pop_front();
            }
            // Never under the mutex: a callback queues further callbacks.
            callGuarded("Session engine callback", callback);
        }
    }
}
