// The session engine's error log: what a guarded call swallows reaches the installed sink, the sink
// can be replaced and removed, and a session thread carries on after its function has thrown.
#include "CancellableThread.h"
#include "EngineErrorLog.h"
#include "GuardedCall.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Messages from any thread, with a wait for a condition on them.
class MessageRecord
{
public:
    EngineErrorSink sink()
    {
        // Captures this and locks for each message, so it may be called from any thread. The
        // record must still exist whenever the sink is called.
        return [this](std::string const& message) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_messages.push_back(message);
            }
            m_changed.notify_all();
        };
    }

    std::vector<std::string> messages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

    bool waitUntil(std::function<bool(std::vector<std::string> const&)> const& condition)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition runs on the messages under the lock. The result is false if it does not
        // hold within 20 s.
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return condition(m_messages); });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_messages;
};

class EngineErrorLogTest : public ::testing::Test
{
protected:
    // Each test starts with the fixture's record installed and ends with an empty sink, so no sink
    // is left over for the next test.
    void SetUp() override { setEngineErrorSink(record.sink()); }
    void TearDown() override { setEngineErrorSink(EngineErrorSink()); }

    MessageRecord record;
};

TEST_F(EngineErrorLogTest, AGuardedCallLogsWhatEscapesItAndNothingElse)
{
    struct Row
    {
        char const* title;
        std::function<void()> function;
        std::vector<std::string> expected;
    };
    // The expected texts show the rule: the name given to callGuarded, then "failed: " and what()
    // for a std::exception, or a fixed text for anything else. A normal return logs nothing.
    std::vector<Row> const rows = {
        { "returns", [] {}, {} },
        { "throws a standard exception", [] { throw std::runtime_error("no socket"); }, { "Work failed: no socket" } },
        { "throws something else", [] { throw 42; }, { "Work failed with an unknown exception" } },
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.title);
        // A fresh record for each row, so each row's messages are checked on their own.
        MessageRecord rowRecord;
        setEngineErrorSink(rowRecord.sink());
        EXPECT_NO_THROW(callGuarded("Work", row.function));
        EXPECT_EQ(rowRecord.messages(), row.expected);
    }
}

TEST_F(EngineErrorLogTest, MessagesReachOnlyTheSinkInstalledAtTheTime)
{
    // Goes to the record installed by SetUp.
    logEngineError("first");
    MessageRecord replacement;
    setEngineErrorSink(replacement.sink());
    logEngineError("second");
    setEngineErrorSink(EngineErrorSink());
    // With an empty sink installed, this message reaches neither record.
    logEngineError("dropped");
    EXPECT_EQ(record.messages(), std::vector<std::string> { "first" });
    EXPECT_EQ(replacement.messages(), std::vector<std::string> { "second" });
}

TEST_F(EngineErrorLogTest, APeriodicSessionThreadCarriesOnAfterItsFunctionThrew)
{
    std::mutex mutex;
    std::condition_variable called;
    int calls = 0;
    // The function counts its calls under the mutex and wakes the waiter. Only the first call
    // throws.
    CancellableThread thread(
        [&] {
            int call = 0;
            {
                std::lock_guard<std::mutex> lock(mutex);
                call = ++calls;
            }
            called.notify_all();
            if (call == 1) {
                throw std::runtime_error("first call");
            }
        },
        0, 1000);
    std::unique_lock<std::mutex> lock(mutex);
    // Waiting for a third call shows that the thread ran twice more after the throw.
    EXPECT_TRUE(called.wait_for(lock, std::chrono::seconds(20), [&] { return calls >= 3; }));
    lock.unlock();
    // Exactly one message, because only the first call threw.
    EXPECT_EQ(record.messages(), std::vector<std::string> { "Session thread failed: first call" });
}

} // namespace
