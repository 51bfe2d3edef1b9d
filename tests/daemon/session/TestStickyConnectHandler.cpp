// The reconnecting part of the chain, as the service orders it: the client side at position 0,
// then the disconnect-on-error handler, the sticky handler, the filter, and a stand-in for the
// driver through which the test raises what the library would report.
#include "ChainRecorder.h"
#include "DisconnectOnErrorHandler.h"
#include "NotificationsFilterHandler.h"
#include "OpenVPNManager.h"
#include "StickyConnectHandler.h"

#include <future>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Kind = ChainCall::Kind;
using Calls = std::vector<std::pair<Kind, int>>;

constexpr int code(VPNNotification notification)
{
    return static_cast<int>(notification);
}
constexpr int connectionFailed = code(VPNNotification::ConnectionFailed);
constexpr int connecting = code(VPNNotification::Connecting);
constexpr int connected = code(VPNNotification::Connected);
constexpr int disconnecting = code(VPNNotification::Disconnecting);
constexpr int disconnected = code(VPNNotification::Disconnected);
constexpr int reconnecting = code(VPNNotification::Reconnecting);

class StickyChain : public ::testing::Test
{
protected:
    void build(std::chrono::milliseconds delay)
    {
        engine->registerHandler(client);
        engine->registerHandler(std::make_shared<DisconnectOnErrorHandler>());
        engine->registerHandler(std::make_shared<StickyConnectHandler>(delay));
        engine->registerHandler(filter);
        engine->registerHandler(driver);
    }

    void SetUp() override { build(1000ms); }

    // Runs everything that is due, including what it raises in turn, and returns the calls that
    // reached the client side since the previous look. Each round of markers lets one more level of
    // raised calls run; no reaction in this chain is nested deeper than a few levels.
    Calls settle()
    {
        for (int round = 0; round < 8; ++round) {
            int const marker = ++markers;
            engine->executeCallback([log = log, marker] { log->add({ "marker", Kind::Marker, marker }); }, 0ms);
            EXPECT_TRUE(log->waitForCount(Kind::Marker, marker, 1));
        }
        auto const all = log->sequence("client");
        Calls fresh(all.begin() + static_cast<std::ptrdiff_t>(clientSeen), all.end());
        clientSeen = all.size();
        return fresh;
    }

    std::size_t driverCount(Kind kind) const { return log->count(kind, 0) - clientCount(kind); }
    std::size_t clientCount(Kind kind) const
    {
        std::size_t result = 0;
        for (auto const& call : log->sequence("client")) {
            result += call.first == kind ? 1 : 0;
        }
        return result;
    }

    Calls connectAndComeUp()
    {
        engine->connectToVPN("uid", "name", "user", "password", "profile", OpenVPNHandlerIndex::First);
        Calls calls = settle();
        driver->generateVPNNotification(VPNNotification::Connected, "");
        Calls more = settle();
        calls.insert(calls.end(), more.begin(), more.end());
        return calls;
    }

    // A failure of a session that was up: the library reports the error, then ends the session.
    Calls failAndEnd()
    {
        driver->generateVPNError(VPNNotification::ConnectionFailed, "library text");
        driver->generateVPNNotification(VPNNotification::Disconnected, "");
        return settle();
    }

    Calls repeatAfterDelay(std::chrono::milliseconds delay)
    {
        clock->advance(delay);
        return settle();
    }

    // Runs the step while the worker is held inside a callback, so that what the step queues waits
    // behind everything already due.
    void whileTheWorkerIsBusy(std::function<void()> const& step)
    {
        std::promise<void> held;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        engine->executeCallback(
            [&held, released] {
                held.set_value();
                released.wait();
            },
            0ms);
        held.get_future().wait();
        step();
        release.set_value();
    }

    // The uids of the connects that reached the driver, in order.
    std::vector<std::string> driverConnects() const
    {
        std::vector<std::string> uids;
        for (auto const& call : log->calls()) {
            if (call.handler == "driver" && call.kind == Kind::Connect) {
                uids.push_back(call.message);
            }
        }
        return uids;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<ChainLog> log = std::make_shared<ChainLog>();
    std::shared_ptr<OpenVPNManager> engine = std::make_shared<OpenVPNManager>(ManualClock::of(clock));
    std::shared_ptr<RecordingHandler> client = std::make_shared<RecordingHandler>("client", log);
    std::shared_ptr<NotificationsFilterHandler> filter = std::make_shared<NotificationsFilterHandler>();
    std::shared_ptr<RecordingHandler> driver = std::make_shared<RecordingHandler>("driver", log);
    int markers = 0;
    std::size_t clientSeen = 0;
};

Calls const statusUp { { Kind::Connect, 0 }, { Kind::Notification, connecting }, { Kind::Notification, connected } };

TEST_F(StickyChain, FirstConnectComesUp)
{
    EXPECT_EQ(connectAndComeUp(), statusUp);
    EXPECT_EQ(driverCount(Kind::Connect), 1u);
    EXPECT_EQ(filter->state(), NotificationsFilterHandler::Connected);
}

TEST_F(StickyChain, AFailureBeforeTheTunnelWasUpEndsTheSession)
{
    engine->connectToVPN("uid", "name", "user", "password", "profile", OpenVPNHandlerIndex::First);
    settle();
    driver->generateVPNError(VPNNotification::ConnectionFailed, "library text");
    EXPECT_EQ(settle(), (Calls { { Kind::Error, connectionFailed }, { Kind::Notification, disconnecting } }));
    EXPECT_EQ(driverCount(Kind::Disconnect), 1u);
    driver->generateVPNNotification(VPNNotification::Disconnected, "");
    EXPECT_EQ(settle(), (Calls { { Kind::Notification, disconnected } }));
    EXPECT_EQ(repeatAfterDelay(5s), Calls {});
    EXPECT_EQ(driverCount(Kind::Connect), 1u);
}

TEST_F(StickyChain, AFailureAfterTheTunnelWasUpIsRepeatedAfterTheDelay)
{
    connectAndComeUp();
    // The client hears of the failure as a message; no disconnect command, no disconnected.
    EXPECT_EQ(failAndEnd(), (Calls { { Kind::Notification, connectionFailed } }));
    EXPECT_EQ(driverCount(Kind::Disconnect), 0u);
    EXPECT_EQ(driverCount(Kind::Connect), 1u);

    EXPECT_EQ(
        repeatAfterDelay(1000ms), (Calls { { Kind::Notification, reconnecting }, { Kind::Notification, connecting } }));
    EXPECT_EQ(driverCount(Kind::Connect), 2u);
    driver->generateVPNNotification(VPNNotification::Connected, "");
    EXPECT_EQ(settle(), (Calls { { Kind::Notification, connected } }));
}

TEST_F(StickyChain, TenRepeatsThenTheEleventhFailurePasses)
{
    connectAndComeUp();
    for (int attempt = 1; attempt <= 10; ++attempt) {
        EXPECT_EQ(failAndEnd(), (Calls { { Kind::Notification, connectionFailed } })) << attempt;
        EXPECT_EQ(repeatAfterDelay(1000ms),
            (Calls { { Kind::Notification, reconnecting }, { Kind::Notification, connecting } }))
            << attempt;
    }
    EXPECT_EQ(driverCount(Kind::Connect), 11u);

    driver->generateVPNError(VPNNotification::ConnectionFailed, "library text");
    EXPECT_EQ(settle(), (Calls { { Kind::Error, connectionFailed }, { Kind::Notification, disconnecting } }));
    EXPECT_EQ(driverCount(Kind::Disconnect), 1u);
    driver->generateVPNNotification(VPNNotification::Disconnected, "");
    EXPECT_EQ(settle(), (Calls { { Kind::Notification, disconnected } }));
    EXPECT_EQ(repeatAfterDelay(5s), Calls {});
}

TEST_F(StickyChain, ASuccessfulRepeatRestoresTheFullBudget)
{
    connectAndComeUp();
    for (int attempt = 1; attempt <= 5; ++attempt) {
        failAndEnd();
        repeatAfterDelay(1000ms);
    }
    driver->generateVPNNotification(VPNNotification::Connected, "");
    settle();
    for (int attempt = 1; attempt <= 10; ++attempt) {
        EXPECT_EQ(failAndEnd(), (Calls { { Kind::Notification, connectionFailed } })) << attempt;
        repeatAfterDelay(1000ms);
    }
    EXPECT_EQ(driverCount(Kind::Disconnect), 0u);
}

TEST_F(StickyChain, ADisconnectWhileARepeatIsPendingReplaysTheHeldBackNotifications)
{
    struct Case
    {
        char const* name;
        bool libraryEnded; // the library's disconnected came after the error and was held back too
        Calls replay;
    };
    std::vector<Case> const cases {
        { "after the library ended the session", true,
            { { Kind::Disconnect, 0 }, { Kind::Notification, disconnected } } },
        { "right after the error", false,
            { { Kind::Disconnect, 0 }, { Kind::Error, connectionFailed }, { Kind::Notification, disconnecting },
                { Kind::Notification, disconnected } } },
    };
    for (auto const& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        log = std::make_shared<ChainLog>();
        engine = std::make_shared<OpenVPNManager>(ManualClock::of(clock));
        client = std::make_shared<RecordingHandler>("client", log);
        filter = std::make_shared<NotificationsFilterHandler>();
        driver = std::make_shared<RecordingHandler>("driver", log);
        clientSeen = 0;
        build(1000ms);

        connectAndComeUp();
        driver->generateVPNError(VPNNotification::ConnectionFailed, "library text");
        if (testCase.libraryEnded) {
            driver->generateVPNNotification(VPNNotification::Disconnected, "");
        }
        settle();
        engine->disconnectFromVPN(OpenVPNHandlerIndex::First);
        Calls const replay = settle();
        ASSERT_GE(replay.size(), testCase.replay.size());
        EXPECT_EQ(Calls(replay.begin(), replay.begin() + static_cast<std::ptrdiff_t>(testCase.replay.size())),
            testCase.replay);
        // The repeat is cancelled.
        repeatAfterDelay(5s);
        EXPECT_EQ(driverCount(Kind::Connect), 1u);
        EXPECT_EQ(log->count(Kind::Notification, reconnecting), 0u);
    }
}

// The repeat and the disconnect fall due in the same second, the repeat queued first: the
// disconnect still wins, is answered, and no session starts after it.
TEST_F(StickyChain, ADisconnectInTheSecondTheRepeatFallsDueWinsOverIt)
{
    connectAndComeUp();
    failAndEnd();
    whileTheWorkerIsBusy([this] {
        clock->advance(1000ms); // the repeat is due now, but the worker is busy
        engine->disconnectFromVPN(OpenVPNHandlerIndex::First);
    });

    EXPECT_EQ(settle(), (Calls { { Kind::Disconnect, 0 }, { Kind::Notification, disconnected } }));
    EXPECT_EQ(repeatAfterDelay(5s), Calls {});
    EXPECT_EQ(driverCount(Kind::Connect), 1u);
    EXPECT_EQ(filter->state(), NotificationsFilterHandler::Idle);
}

// The same with a new connect after the disconnect, both behind the repeat: the repeated connect is
// told from the new one by what it is, not by its place in the queue, so the new profile runs and
// the repeat of the old one is dropped.
TEST_F(StickyChain, ANewConnectAfterTheDisconnectRunsInsteadOfTheRepeat)
{
    connectAndComeUp();
    failAndEnd();
    whileTheWorkerIsBusy([this] {
        clock->advance(1000ms);
        engine->disconnectFromVPN(OpenVPNHandlerIndex::First);
        engine->connectToVPN("new", "name", "user", "password", "new profile", OpenVPNHandlerIndex::First);
    });

    EXPECT_EQ(settle(),
        (Calls { { Kind::Disconnect, 0 }, { Kind::Connect, 0 }, { Kind::Notification, disconnected },
            { Kind::Notification, connecting } }));
    EXPECT_EQ(repeatAfterDelay(5s), Calls {});
    EXPECT_EQ(driverConnects(), (std::vector<std::string> { "uid", "new" }));
    EXPECT_EQ(log->count(Kind::Notification, reconnecting), 0u);
    EXPECT_EQ(filter->state(), NotificationsFilterHandler::Connecting);
}

TEST_F(StickyChain, ADisconnectWhileConnectedEndsTheSessionWithoutARepeat)
{
    connectAndComeUp();
    engine->disconnectFromVPN(OpenVPNHandlerIndex::First);
    EXPECT_EQ(settle(), (Calls { { Kind::Disconnect, 0 }, { Kind::Notification, disconnecting } }));
    EXPECT_EQ(driverCount(Kind::Disconnect), 1u);
    driver->generateVPNNotification(VPNNotification::Disconnected, "");
    EXPECT_EQ(settle(), (Calls { { Kind::Notification, disconnected } }));
    EXPECT_EQ(repeatAfterDelay(5s), Calls {});
    EXPECT_EQ(driverCount(Kind::Connect), 1u);
}

TEST_F(StickyChain, ARepeatIsLostWhenTheLibraryDidNotEndTheFailedSession)
{
    connectAndComeUp();
    driver->generateVPNError(VPNNotification::ConnectionFailed, "library text");
    settle();
    repeatAfterDelay(1000ms);
    EXPECT_EQ(driverCount(Kind::Connect), 1u); // the filter, still connected, stopped the repeat
}

class StickyChainWithLongDelay : public StickyChain
{
protected:
    void SetUp() override { build(2000ms); }
};

TEST_F(StickyChainWithLongDelay, AnnouncesTheScheduledReconnectFirst)
{
    connectAndComeUp();
    EXPECT_EQ(failAndEnd(), (Calls { { Kind::Notification, connectionFailed }, { Kind::Notification, 10 } }));
    EXPECT_EQ(repeatAfterDelay(1000ms), Calls {});
    EXPECT_EQ(
        repeatAfterDelay(1000ms), (Calls { { Kind::Notification, reconnecting }, { Kind::Notification, connecting } }));
}

} // namespace
