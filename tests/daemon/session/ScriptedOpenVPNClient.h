// A library client whose session is a script run on the driver's connect thread, for driving the
// OpenVPN driver through every path without a network. It keeps its delegate weakly, as the
// service's client does.
#pragma once

#include "OpenVPNHandler.h"
#include "engine/IOpenVPNClientDelegate.h"
#include "engine/IOpenVPNLibraryClient.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Declared ahead because Session takes a ScriptedOpenVPNClient& before that class is defined.
class ScriptedOpenVPNClient;

// What every client built by one factory did, shared with the test.
class ScriptedClients : public std::enable_shared_from_this<ScriptedClients>
{
public:
    using Session = std::function<lumatrel::engine::Status(ScriptedOpenVPNClient&)>;

    // Read under mutex by every eval_config. While this is true, each profile evaluation reports
    // an error with the message "refused".
    bool evalError = false;
    bool credentialsError = false;
    // The factory copies this when it builds a client, so changing it afterwards leaves clients
    // that already exist on their old script.
    Session session; // set by the test before the connect that should use it

    // Calls shared_from_this, so the ScriptedClients must already be owned by a shared_ptr when
    // factory() is called.
    OpenVPNHandler::ClientFactory factory();

    // Appended in call order, one entry per eval_config and one per provide_creds, across every
    // client of this factory.
    std::vector<lumatrel::engine::Config> configs;
    std::vector<lumatrel::engine::ProvideCreds> credentials;
    // Weak, so the record does not keep clients alive and destroyed can count the end of each
    // session. The list keeps entries for destroyed clients, so its size is the number ever
    // created.
    std::vector<std::weak_ptr<ScriptedOpenVPNClient>> clients;
    int connects = 0;
    int stops = 0;
    int destroyed = 0;

    // Guards every field above. Tests that read those fields directly take this lock, or read them
    // inside waitUntil.
    std::mutex mutex;
    std::condition_variable changed;

    // The condition runs under mutex, so it may read the fields directly. It returns false if the
    // condition does not hold within 20 s.
    bool waitUntil(std::function<bool()> const& condition)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), condition);
    }

    // Runs the change under the lock, then wakes every waitUntil after the lock is released.
    template<typename Change> void update(Change&& change)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            change();
        }
        changed.notify_all();
    }

    std::shared_ptr<ScriptedOpenVPNClient> client(std::size_t number)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Returns nullptr both for an index past the end and for a client that has already been
        // destroyed.
        return number < clients.size() ? clients[number].lock() : nullptr;
    }
};

// connect() runs the session script on the caller's thread. stop() latches a flag that waitForStop
// and stopped() read under m_mutex. Events and log lines go to the delegate only while it is still
// alive.
class ScriptedOpenVPNClient : public IOpenVPNLibraryClient
{
public:
    ScriptedOpenVPNClient(std::shared_ptr<IOpenVPNClientDelegate> const& delegate,
        std::shared_ptr<ScriptedClients> const& record, ScriptedClients::Session session)
        : m_delegate(delegate)
        , m_record(record)
        , m_session(std::move(session))
    {
    }

    ~ScriptedOpenVPNClient() override
    {
        // Counted on destruction. Tests treat this count as the number of sessions that have fully
        // ended.
        m_record->update([&] { ++m_record->destroyed; });
    }

    lumatrel::engine::EvalConfig eval_config(lumatrel::engine::Config const& config) override
    {
        bool error = false;
        // Records the config and reads the error switch in one locked step, so the answer matches
        // the switch as it was when the config was recorded.
        m_record->update([&] {
            m_record->configs.push_back(config);
            error = m_record->evalError;
        });
        // The error message is "refused" on failure and empty otherwise.
        return { error, error ? "refused" : "" };
    }

    lumatrel::engine::Status provide_creds(lumatrel::engine::ProvideCreds const& credentials) override
    {
        bool error = false;
        m_record->update([&] {
            m_record->credentials.push_back(credentials);
            error = m_record->credentialsError;
        });
        return { error, error ? "refused" : "" };
    }

    lumatrel::engine::Status connect() override
    {
        m_record->update([&] { ++m_record->connects; });
        // With no script, the default session runs: CONNECTING and CONNECTED, then DISCONNECTED
        // once stopped.
        return m_session ? m_session(*this) : runUntilStopped();
    }

    void stop() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The flag is latched. A stop that comes before or during the start of connect() still
            // makes stopped() true and makes waitForStop return at once.
            m_stopped = true;
        }
        m_condition.notify_all();
        // The stop is counted after waiters are woken, so a test waiting for stops == 1 knows the
        // flag is already set.
        m_record->update([&] { ++m_record->stops; });
    }

    lumatrel::engine::TransportStats transport_stats() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy under the lock, because setStats may run on the test thread while the
        // driver reads.
        return m_stats;
    }

    // Used by session scripts, on the connect thread.
    void event(std::string const& name, bool isError = false, std::string const& info = std::string())
    {
        // The delegate is held weakly. Once it is gone, events and log lines are silently dropped.
        if (auto delegate = m_delegate.lock()) {
            delegate->openVPNNotification(isError, name, info);
        }
    }

    void log(std::string const& text)
    {
        if (auto delegate = m_delegate.lock()) {
            delegate->openVPNLog(text);
        }
    }

    bool waitForStop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Returns false after 20 s without a stop. runUntilStopped ignores that result and raises
        // DISCONNECTED anyway.
        return m_condition.wait_for(lock, std::chrono::seconds(20), [this] { return m_stopped; });
    }

    bool stopped() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stopped;
    }

    // The usual session: connecting, connected, and DISCONNECTED once stopped.
    lumatrel::engine::Status runUntilStopped()
    {
        event("CONNECTING");
        event("CONNECTED");
        waitForStop();
        event("DISCONNECTED");
        return {};
    }

    // A lastPacketReceived of -1 is the default when a caller sets only byte counts.
    void setStats(std::int64_t bytesIn, std::int64_t bytesOut, int lastPacketReceived = -1)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stats.bytesIn = bytesIn;
        m_stats.bytesOut = bytesOut;
        m_stats.lastPacketReceived = lastPacketReceived;
    }

private:
    std::weak_ptr<IOpenVPNClientDelegate> m_delegate;
    std::shared_ptr<ScriptedClients> m_record;
    ScriptedClients::Session m_session;
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_stopped = false;
    lumatrel::engine::TransportStats m_stats;
};

inline OpenVPNHandler::ClientFactory ScriptedClients::factory()
{
    // Taken once, when the factory is made. The lambda's copy keeps the record alive for as long
    // as the factory exists.
    auto record = shared_from_this();
    return [record](std::shared_ptr<IOpenVPNClientDelegate> const& delegate,
               std::shared_ptr<IOpenVPNTunBuilder> const&) -> std::shared_ptr<IOpenVPNLibraryClient> {
        Session session;
        {
            std::lock_guard<std::mutex> lock(record->mutex);
            // The script is copied under the lock, so a test may swap it through update while the
            // driver builds a client.
            session = record->session;
        }
        auto client = std::make_shared<ScriptedOpenVPNClient>(delegate, record, session);
        // Registered after construction, so the index used by client(number) follows creation
        // order: 0 is the first client built.
        record->update([&] { record->clients.push_back(client); });
        return client;
    };
}
