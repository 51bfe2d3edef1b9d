// The session engine: walk order, the verdicts that end a walk, the whole-second queue, and the
// engine's end, also from its own worker thread.
#include "ChainRecorder.h"
#include "EngineErrorLog.h"
#include "OpenVPNManager.h"
#include "SessionThreads.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Kind = ChainCall::Kind;

namespace {

class OpenVPNManagerTest : public ::testing::Test
{
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<ChainLog> log = std::make_shared<ChainLog>();
    // The engine reads time only from this manual clock, so tests move time with set and advance
    // instead of sleeping, and it is held by a shared pointer because registering a handler needs
    // a shared engine.
    std::shared_ptr<OpenVPNManager> engine = std::make_shared<OpenVPNManager>(ManualClock::of(clock));

    // Registers a handler that records each call it gets in the shared log and answers every call
    // with the given result; registration order is chain order, starting at position 0.
    std::shared_ptr<RecordingHandler> add(
        std::string const& name, OpenVPNHandlerResult result = OpenVPNHandlerResult::Continue)
    {
        auto handler = std::make_shared<RecordingHandler>(name, log, result);
        engine->registerHandler(handler);
        return handler;
    }

    // Queues markers behind everything queued so far and waits until the worker has run them, so
    // that the test can then assert what did not happen. Calls raised by a walk queue up behind the
    // marker of that round, hence a few rounds.
    void drain()
    {
        for (int round = 0; round < 3; ++round) {
            // The marker count keeps rising across drain calls, so no marker number is reused
            // within a test.
            int const marker = ++markers;
            // A zero delay puts the marker behind every callback already due, since callbacks of
            // the same due time run in queueing order.
            engine->executeCallback([log = log, marker] { log->add({ "marker", Kind::Marker, marker }); }, 0ms);
            ASSERT_TRUE(log->waitForCount(Kind::Marker, marker, 1));
        }
    }

    int markers = 0;

    // Gives the names of the handlers that got calls of one kind, in the order they were logged,
    // so a walk's direction can be compared as a list.
    std::vector<std::string> order(Kind kind) const
    {
        std::vector<std::string> names;
        for (auto const& call : log->calls()) {
            if (call.kind == kind) {
                names.push_back(call.handler);
            }
        }
        return names;
    }
};

// handlerIndexAt(i) names chain position i, and a handler that was never registered keeps
// Unassigned.
TEST_F(OpenVPNManagerTest, RegistrationNumbersHandlersInOrder)
{
    auto first = add("a");
    auto second = add("b");
    auto third = add("c");
    EXPECT_EQ(first->index(), handlerIndexAt(0));
    EXPECT_EQ(second->index(), handlerIndexAt(1));
    EXPECT_EQ(third->index(), handlerIndexAt(2));
    EXPECT_EQ(RecordingHandler("loose", log).index(), OpenVPNHandlerIndex::Unassigned);
}

// Commands start at First and move toward the last handler, while notifications, errors and
// statistics start at Last and move toward the first. With a, b and c registered, that gives a, b,
// c for commands and c, b, a for the rest.
TEST_F(OpenVPNManagerTest, CommandsWalkUpAndNotificationsWalkDown)
{
    add("a");
    add("b");
    add("c");
    engine->connectToVPN("uid", "name", "user", "password", "profile", OpenVPNHandlerIndex::First);
    engine->onVPNNotification(VPNNotification::Connected, "", OpenVPNHandlerIndex::Last);
    engine->onVPNError(VPNNotification::ConnectionFailed, "", OpenVPNHandlerIndex::Last);
    engine->onVPNStatistics(1, 2, OpenVPNHandlerIndex::Last);
    engine->disconnectFromVPN(OpenVPNHandlerIndex::First);
    drain();

    std::vector<std::string> const up { "a", "b", "c" };
    std::vector<std::string> const down { "c", "b", "a" };
    EXPECT_EQ(order(Kind::Connect), up);
    EXPECT_EQ(order(Kind::Disconnect), up);
    EXPECT_EQ(order(Kind::Notification), down);
    EXPECT_EQ(order(Kind::Error), down);
    EXPECT_EQ(order(Kind::Statistics), down);
    // The five texts reach the handlers in the engine's own order.
    EXPECT_EQ(log->calls().front().message, "uid");
}

// Handler b answers Stop, so each walk ends at b and never reaches the handler beyond it: the
// connect gets a and b, and the notification started at c gets c and b.
TEST_F(OpenVPNManagerTest, StopKeepsACallFromTheRestOfTheWalk)
{
    add("a");
    add("b", OpenVPNHandlerResult::Stop);
    add("c");
    engine->connectToVPN("uid", "", "", "", "", OpenVPNHandlerIndex::First);
    engine->onVPNNotification(VPNNotification::Waiting, "", OpenVPNHandlerIndex::Last);
    drain();
    EXPECT_EQ(order(Kind::Connect), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(order(Kind::Notification), (std::vector<std::string> { "c", "b" }));
}

// During its statistics call, the raiser issues a disconnect or a notification. The raised call
// starts one step past the raiser in that call's own direction. For example, a command raised at
// position 0 begins at 1 and reaches b and c, and a notification raised at 2 begins at 1 and
// reaches b and a.
TEST_F(OpenVPNManagerTest, CallsRaisedByAHandlerStartNextToItAndRunAfterTheCurrentWalk)
{
    struct Case
    {
        int raiser;
        bool command;
        std::vector<std::string> reached;
    };
    // A notification from position 0 and a command from the last position reach nobody.
    std::vector<Case> const cases {
        { 0, false, {} },
        { 1, false, { "a" } },
        { 2, false, { "b", "a" } },
        { 0, true, { "b", "c" } },
        { 1, true, { "c" } },
        { 2, true, {} },
    };
    std::vector<std::shared_ptr<RecordingHandler>> handlers { add("a"), add("b"), add("c") };
    for (auto const& testCase : cases) {
        auto raiser = handlers[testCase.raiser];
        // The hook captures the case by reference, which holds because cases outlives the loop. It
        // is cleared after each round so that a later case's statistics walk does not set off an
        // earlier raiser.
        raiser->onCall = [&testCase](RecordingHandler& handler, ChainCall const& call) {
            if (call.kind != Kind::Statistics) {
                return;
            }
            if (testCase.command) {
                handler.generateDisconnectFromVPN();
            } else {
                handler.generateVPNNotification(VPNNotification::Pausing, "raised");
            }
        };
        // Only log entries added after this point belong to the current case.
        std::size_t const before = log->calls().size();
        engine->onVPNStatistics(0, 0, OpenVPNHandlerIndex::Last);
        drain();
        raiser->onCall = nullptr;

        auto const calls = log->calls();
        std::vector<std::string> statistics;
        std::vector<std::string> reached;
        for (std::size_t i = before; i < calls.size(); ++i) {
            if (calls[i].kind == Kind::Statistics) {
                // A statistics entry after any raised call would mean the raised call cut into the
                // walk that raised it.
                EXPECT_TRUE(reached.empty()) << "a raised call ran inside the walk that raised it";
                statistics.push_back(calls[i].handler);
            } else if (calls[i].kind != Kind::Marker) {
                reached.push_back(calls[i].handler);
            }
        }
        EXPECT_EQ(statistics, (std::vector<std::string> { "c", "b", "a" }));
        EXPECT_EQ(reached, testCase.reached) << "raiser " << testCase.raiser << " command " << testCase.command;
    }
}

// Positions past the last handler, below 0 and Unassigned start no walk, so the log holds only the
// three markers of one drain.
TEST_F(OpenVPNManagerTest, IndexesOutsideTheChainReachNobody)
{
    add("a");
    add("b");
    engine->connectToVPN("", "", "", "", "", handlerIndexAt(2));
    engine->connectToVPN("", "", "", "", "", handlerIndexAt(-1));
    engine->disconnectFromVPN(OpenVPNHandlerIndex::Unassigned);
    engine->onVPNNotification(VPNNotification::Waiting, "", handlerIndexAt(-1));
    engine->onVPNNotification(VPNNotification::Waiting, "", handlerIndexAt(2));
    engine->onVPNError(VPNNotification::UnknownError, "", OpenVPNHandlerIndex::Unassigned);
    drain();
    EXPECT_EQ(log->calls().size(), 3u); // the markers only
}

// Even-numbered callbacks are due at once and odd-numbered ones after a second. The first drain
// should run only the evens; after the clock moves one second, the second drain runs the odds,
// each group in the order it was queued. The mutex is needed because the callbacks run on the
// worker while the test reads the result.
TEST_F(OpenVPNManagerTest, CallbacksOfOneSecondRunInQueueingOrder)
{
    std::vector<int> ran;
    std::mutex mutex;
    for (int i = 0; i < 50; ++i) {
        engine->executeCallback(
            [&, i] {
                std::lock_guard<std::mutex> lock(mutex);
                ran.push_back(i);
            },
            i % 2 == 0 ? 0ms : 1000ms);
    }
    drain();
    clock->advance(1000ms);
    drain();
    std::vector<int> expected;
    for (int i = 0; i < 50; i += 2) {
        expected.push_back(i);
    }
    for (int i = 1; i < 50; i += 2) {
        expected.push_back(i);
    }
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(ran, expected);
}

TEST_F(OpenVPNManagerTest, DelaysAreCountedInWholeSeconds)
{
    // Queued at 10.2 s: 1000 ms is due at 11.0 s, 1500 ms at 12.0 s; 0 ms queued at 10.9 s runs first.
    std::atomic<int> oneSecond { 0 };
    std::atomic<int> oneAndAHalf { 0 };
    clock->set(10200ms);
    engine->executeCallback([&] { ++oneSecond; }, 1000ms);
    engine->executeCallback([&] { ++oneAndAHalf; }, 1500ms);
    clock->set(10900ms);
    drain();
    EXPECT_EQ(oneSecond.load(), 0);

    clock->set(10999ms);
    drain();
    EXPECT_EQ(oneSecond.load(), 0);

    clock->set(11000ms);
    drain();
    // At 11.0 s the one-second callback runs, 0.2 s before the plain sum of 10.2 s and 1 s would
    // be due.
    EXPECT_EQ(oneSecond.load(), 1);
    clock->set(11999ms);
    drain();
    EXPECT_EQ(oneAndAHalf.load(), 0);

    // At 12.0 s the 1.5 s callback runs, 0.3 s after the plain sum of 11.7 s.
    clock->set(12000ms);
    drain();
    EXPECT_EQ(oneAndAHalf.load(), 1);
}

TEST_F(OpenVPNManagerTest, AThrowingCallbackIsLoggedAndTheWorkerGoesOn)
{
    std::mutex mutex;
    std::vector<std::string> errors;
    // The sink is process-wide. It is emptied again before this test's vector goes out of scope,
    // so that later failures are not written into it.
    setEngineErrorSink([&](std::string const& message) {
        std::lock_guard<std::mutex> lock(mutex);
        errors.push_back(message);
    });
    std::atomic<bool> laterRan { false };
    engine->executeCallback([] { throw std::runtime_error("broken callback"); }, 0ms);
    engine->executeCallback([&] { laterRan = true; }, 0ms);
    drain();
    setEngineErrorSink(EngineErrorSink());

    EXPECT_TRUE(laterRan.load());
    std::lock_guard<std::mutex> lock(mutex);
    // The logged text is a fixed prefix followed by the exception's message.
    EXPECT_EQ(errors, std::vector<std::string> { "Session engine callback failed: broken callback" });
}

// The first callback blocks the worker until the test drops the last owner, so the connect command
// is still queued when the engine goes. It must then never reach handler a.
TEST_F(OpenVPNManagerTest, AQueuedCommandNeverRunsOnceTheEngineIsReleased)
{
    add("a");
    std::weak_ptr<OpenVPNManager> weak = engine;
    std::promise<void> blocking;
    // Holds the worker until the engine is released, so the command below is still queued then.
    engine->executeCallback(
        [weak, &blocking] {
            blocking.set_value();
            while (!weak.expired()) {
                std::this_thread::sleep_for(1ms);
            }
        },
        0ms);
    // Waiting here makes sure the worker is already inside the blocking callback before the
    // command is queued behind it.
    blocking.get_future().wait();
    engine->connectToVPN("", "", "", "", "", OpenVPNHandlerIndex::First);
    engine.reset();
    EXPECT_TRUE(log->calls().empty());
}

TEST_F(OpenVPNManagerTest, AnEngineReleasedOnItsOwnWorkerEndsWithoutJoiningItself)
{
    auto handler = add("a");
    std::promise<std::thread::id> releasedOn;
    // The heap holder puts an owner inside the callback. Once the test resets its own pointer,
    // that copy is the only owner left, so resetting it ends the engine on the worker thread.
    auto holder = std::make_shared<std::shared_ptr<OpenVPNManager>>(engine);
    engine->executeCallback(
        [holder, &releasedOn] {
            holder->reset(); // the last owner: the engine ends here, on its worker thread
            releasedOn.set_value(std::this_thread::get_id());
        },
        1000ms);
    engine.reset();
    clock->advance(1000ms);
    auto future = releasedOn.get_future();
    // The 20 s bound turns a worker that tries to join itself into a test failure instead of a
    // hang.
    ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
    EXPECT_NE(future.get(), std::this_thread::get_id());
    // The handler's engine is gone: what it raises or postpones is dropped without failing.
    handler->generateVPNNotification(VPNNotification::Connected, "");
    handler->postpone([] { FAIL(); }, 0ms);
    handler->generateConnectToVPN("", "", "", "", "");
    EXPECT_TRUE(log->calls().empty());
}

// While the callback runs, its locked pointer is a second owner. shutdown is called on the test
// thread and must wait for the callback, which the releaser thread frees after 50 ms. Afterwards
// only the test owns the engine, no session thread runs, and the queued connect never reaches the
// handler.
TEST_F(OpenVPNManagerTest, ShutdownEndsTheWorkerOnTheCallersThreadWhoeverHoldsTheEngine)
{
    add("a");
    std::promise<void> entered;
    std::atomic<bool> release { false };
    // A callback in progress holds the engine, as a walk does, when its owner shuts it down.
    engine->executeCallback(
        [self = std::weak_ptr<OpenVPNManager>(engine), &entered, &release] {
            auto const held = self.lock();
            entered.set_value();
            while (!release) {
                std::this_thread::sleep_for(1ms);
            }
        },
        0ms);
    entered.get_future().wait();
    engine->connectToVPN("", "", "", "", "", OpenVPNHandlerIndex::First);
    std::thread releaser([&release] {
        std::this_thread::sleep_for(50ms);
        release = true;
    });
    engine->shutdown(); // returns once the callback has ended and the worker with it
    releaser.join();
    EXPECT_EQ(engine.use_count(), 1);
    EXPECT_TRUE(SessionThreads::waitUntilNoneRun(5s));
    EXPECT_TRUE(log->calls().empty()) << "the queued command was dropped";
    engine.reset();
}

// An engine that is not owned by a shared pointer cannot hand out a weak reference, so
// registration throws std::bad_weak_ptr.
TEST(OpenVPNManagerOwnership, RegistrationNeedsASharedEngine)
{
    OpenVPNManager engine;
    EXPECT_THROW(engine.registerHandler(std::make_shared<BaseOpenVPNHandler>()), std::bad_weak_ptr);
}

} // namespace
