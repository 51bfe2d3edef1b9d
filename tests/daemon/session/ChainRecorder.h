// Test helpers for the session chain: a handler that records every call it gets into a shared,
// thread-safe log, and a clock that the test moves by hand.
#pragma once

#include "BaseOpenVPNHandler.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One entry in the shared log: which handler saw a call, what kind it was, and its code, message
// and traffic counters. Fields that a kind does not use keep their defaults of 0 or an empty
// string. For example, a Disconnect entry carries only the handler and the kind.
struct ChainCall
{
    // Marker comes from no handler method here. Tests add Marker entries themselves to learn that
    // the engine has reached a point in its queue.
    enum Kind
    {
        Connect,
        Disconnect,
        Error,
        Notification,
        Statistics,
        Marker,
    };

    ChainCall(std::string handler, Kind kind, int code = 0, std::string message = std::string(), long long received = 0,
        long long sent = 0)
        : handler(std::move(handler))
        , kind(kind)
        , code(code)
        , message(std::move(message))
        , received(received)
        , sent(sent)
    {
    }

    std::string handler;
    Kind kind;
    int code = 0;
    std::string message;
    long long received = 0;
    long long sent = 0;

    // Compares only the kind and the code, so counts built on it include every handler. A
    // Notification with code 0 (a log line) matches is(Notification, 0) whatever its message is.
    bool is(Kind expectedKind, int expectedCode) const { return kind == expectedKind && code == expectedCode; }
};

// Shared by shared_ptr between handlers that write on the engine's worker thread and the test
// thread that reads. Every access to the vector goes through m_mutex.
class ChainLog
{
public:
    void add(ChainCall call)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Entries keep the order in which the lock was taken. This is the order later compared
            // by sequence() and by the tests' index searches.
            m_calls.push_back(std::move(call));
        }
        // Notifies after the lock is released, so a woken waiter does not block at once on a mutex
        // that is still held. It uses notify_all because several waiters may wait on different
        // conditions.
        m_condition.notify_all();
    }

    // Returns a copy, so callers can iterate while handlers go on adding entries. The copy can be
    // stale as soon as it is returned.
    std::vector<ChainCall> calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

    // Waits for the log to satisfy the condition; the bound only turns a hang into a failure.
    bool waitFor(std::function<bool(std::vector<ChainCall> const&)> const& condition,
        std::chrono::milliseconds bound = std::chrono::seconds(20)) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate is checked under the lock before any wait, so a condition that already
        // holds returns true at once. The result is the predicate's last value, so false means the
        // bound ran out.
        return m_condition.wait_for(lock, bound, [&] { return condition(m_calls); });
    }

    // Waits for at least count matches, not exactly count. For example, waitForCount(Notification,
    // code, 2) is already satisfied by three matching entries.
    bool waitForCount(ChainCall::Kind kind, int code, std::size_t count) const
    {
        return waitFor([&](std::vector<ChainCall> const& calls) { return countOf(calls, kind, code) >= count; });
    }

    // Counts over a snapshot, so the answer describes the log at the moment of the call only.
    std::size_t count(ChainCall::Kind kind, int code) const { return countOf(calls(), kind, code); }

    // The calls one handler saw, as (kind, code) pairs, for comparing whole sequences.
    std::vector<std::pair<ChainCall::Kind, int>> sequence(std::string const& handler) const
    {
        // Keeps log order, so two handlers' sequences can be compared step by step.
        std::vector<std::pair<ChainCall::Kind, int>> result;
        for (auto const& call : calls()) {
            if (call.handler == handler) {
                result.emplace_back(call.kind, call.code);
            }
        }
        return result;
    }

    // Static, and works on a vector that is passed in. waitForCount uses it inside the locked
    // predicate, where calling calls() would try to lock the same non-recursive mutex again.
    static std::size_t countOf(std::vector<ChainCall> const& calls, ChainCall::Kind kind, int code)
    {
        std::size_t result = 0;
        for (auto const& call : calls) {
            result += call.is(kind, code) ? 1 : 0;
        }
        return result;
    }

private:
    // Mutable so that const readers such as calls() and waitFor can lock it and wait.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_condition;
    std::vector<ChainCall> m_calls;
};

// A chain handler that logs each of its five calls under its name and returns, for every call, the
// one result given at construction.
class RecordingHandler : public BaseOpenVPNHandler
{
public:
    RecordingHandler(
        std::string name, std::shared_ptr<ChainLog> log, OpenVPNHandlerResult result = OpenVPNHandlerResult::Continue)
        : m_name(std::move(name))
        , m_log(std::move(log))
        , m_result(result)
    {
    }

    // Runs after the call is recorded, on the worker thread.
    std::function<void(RecordingHandler&, ChainCall const&)> onCall;

    OpenVPNHandlerResult handleConnectToVPN(
        std::string const& uid, std::string const&, std::string const&, std::string const&, std::string const&) override
    {
        // Only uid is kept, as the message. The other four connect arguments are dropped.
        return record({ m_name, ChainCall::Connect, 0, uid });
    }
    OpenVPNHandlerResult handleDisconnectFromVPN() override { return record({ m_name, ChainCall::Disconnect }); }
    OpenVPNHandlerResult handleVPNError(VPNNotification code, std::string const& message) override
    {
        return record({ m_name, ChainCall::Error, static_cast<int>(code), message });
    }
    OpenVPNHandlerResult handleVPNNotification(VPNNotification code, std::string const& message) override
    {
        return record({ m_name, ChainCall::Notification, static_cast<int>(code), message });
    }
    OpenVPNHandlerResult handleVPNStatistics(long long received, long long sent) override
    {
        // Statistics entries use code 0, so waitForCount(Statistics, 0, n) counts every traffic
        // report.
        return record({ m_name, ChainCall::Statistics, 0, std::string(), received, sent });
    }

private:
    OpenVPNHandlerResult record(ChainCall call)
    {
        // The call is logged before the hook runs. A hook that waits on the log for its own call
        // therefore finds it there and does not hang.
        m_log->add(call);
        if (onCall) {
            onCall(*this, call);
        }
        // The fixed result is returned even when a hook ran, so a hook cannot change the verdict.
        return m_result;
    }

    std::string m_name;
    std::shared_ptr<ChainLog> m_log;
    OpenVPNHandlerResult m_result;
};

// A steady clock that only moves when the test says so.
class ManualClock
{
public:
    // Time is kept as a millisecond count, starting at 10 s unless another start is given.
    explicit ManualClock(std::chrono::milliseconds start = std::chrono::seconds(10))
        : m_now(start.count())
    {
    }

    std::chrono::steady_clock::time_point now() const
    {
        // Builds a time point that count of milliseconds after the steady clock's epoch. With the
        // default start this is epoch + 10000 ms.
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(m_now.load()));
    }
    // Atomic stores, so the test thread can move the clock while an engine thread reads it.
    void set(std::chrono::milliseconds time) { m_now.store(time.count()); }
    // Adds to the current value. For example, advance(1500ms) from the default start gives 11500
    // ms.
    void advance(std::chrono::milliseconds step) { m_now.fetch_add(step.count()); }

    // Shared, so that an engine left to end on its own worker thread never outlives its clock.
    static std::function<std::chrono::steady_clock::time_point()> of(std::shared_ptr<ManualClock> clock)
    {
        // The lambda holds its own copy of the shared_ptr, so the clock lives as long as any copy
        // of the returned function.
        return [clock] { return clock->now(); };
    }

private:
    // Milliseconds since the steady clock's epoch.
    std::atomic<long long> m_now;
};
