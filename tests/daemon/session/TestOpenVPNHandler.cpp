// The OpenVPN driver over a scripted library client: what it raises for the library's events and
// errors, the reconnect budget, the traffic reports, bad profiles, and how sessions end.
#include "ChainRecorder.h"
#include "OpenVPNManager.h"
#include "ScriptedOpenVPNClient.h"

#include <future>
#include <gtest/gtest.h>
#include <regex>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

using Kind = ChainCall::Kind;
using Calls = std::vector<std::pair<Kind, int>>;

// Turns a notification into the int that ChainCall::code stores.
int code(VPNNotification notification)
{
    return static_cast<int>(notification);
}

// A profile with an inline ca but no cert or key, which the profile test expects to give
// disableClientCert true.
std::string const goodProfile = "client\ndev tun\nproto udp\nremote 192.0.2.1 1194\n"
                                "<ca>\n-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n</ca>\n";

// Counts only startConnection and finishConnection calls. Every other builder call does nothing,
// and establish returns -1.
class RecordingTunBuilder : public IOpenVPNTunBuilder
{
public:
    std::atomic<int> starts { 0 };
    std::atomic<int> finishes { 0 };

    void startConnection() override { ++starts; }
    void finishConnection() override { ++finishes; }
    void protectSocket(int) override { }
    void setMtu(int) override { }
    void addIPv6Address(std::string const&, int) override { }
    void addIPv4Address(std::string const&, int) override { }
    void addIPv6Route(std::string const&, int, bool) override { }
    void addIPv4Route(std::string const&, int, bool) override { }
    void addDnsServer(std::string const&) override { }
    void addSearchDomain(std::string const&) override { }
    int establish() override { return -1; }
};

class OpenVPNHandlerTest : public ::testing::Test
{
protected:
    void build(std::chrono::microseconds statisticsDelay = 5s, std::chrono::microseconds statisticsPeriod = 5s,
        std::shared_ptr<IOpenVPNTunBuilder> const& tunBuilder = nullptr)
    {
        // Each call builds a new driver on the current clients' factory and registers it on the
        // current engine, after the recording handler.
        driver = std::make_shared<OpenVPNHandler>(
            "Lumatrel", "2.21.0", "linux", tunBuilder, clients->factory(), statisticsDelay, statisticsPeriod);
        engine->registerHandler(client);
        engine->registerHandler(driver);
    }

    // Five seconds of delay and period before any traffic report, longer than these tests wait for
    // their other results.
    void SetUp() override { build(); }

    void connect(std::string const& profile = goodProfile)
    {
        engine->connectToVPN("uid", "name", "user", "secret", profile, OpenVPNHandlerIndex::First);
    }

    void drain()
    {
        // Each round queues a marker on the engine with no delay and waits until it is logged.
        // Later rounds also let run what earlier callbacks queued. ASSERT_TRUE here leaves only
        // drain, not the test.
        for (int round = 0; round < 3; ++round) {
            // A number unique to this fixture, so a count of 1 matches only this round's marker.
            int const marker = ++markers;
            // The log pointer is captured by value, so the callback still has a log if it runs
            // late.
            engine->executeCallback([log = log, marker] { log->add({ "marker", Kind::Marker, marker }); }, 0ms);
            ASSERT_TRUE(log->waitForCount(Kind::Marker, marker, 1));
        }
    }

    // What the driver raised, in the order it reached the chain.
    Calls raised() const
    {
        // Only errors and notifications seen by the recording handler, in log order. Connects,
        // statistics and markers are left out.
        Calls result;
        for (auto const& call : log->sequence("client")) {
            if (call.first == Kind::Error || call.first == Kind::Notification) {
                result.push_back(call);
            }
        }
        return result;
    }

    std::vector<ChainCall> raisedCalls(Kind kind) const
    {
        std::vector<ChainCall> result;
        for (auto const& call : log->calls()) {
            if (call.handler == "client" && call.kind == kind) {
                result.push_back(call);
            }
        }
        return result;
    }

    bool waitForClients(int created)
    {
        // Counts clients ever created, because the weak list keeps entries for destroyed ones.
        return clients->waitUntil([&] { return static_cast<int>(clients->clients.size()) >= created; });
    }

    bool waitForSessionsEnded(int count)
    {
        // destroyed counts clients whose session has ended and whose last reference is gone.
        return clients->waitUntil([&] { return clients->destroyed >= count; });
    }

    std::shared_ptr<ScriptedClients> clients = std::make_shared<ScriptedClients>();
    std::shared_ptr<ChainLog> log = std::make_shared<ChainLog>();
    std::shared_ptr<OpenVPNManager> engine = std::make_shared<OpenVPNManager>();
    std::shared_ptr<RecordingHandler> client = std::make_shared<RecordingHandler>("client", log);
    std::shared_ptr<OpenVPNHandler> driver;
    int markers = 0;
};

TEST_F(OpenVPNHandlerTest, LibraryErrorsAreRaisedWithTheirCodes)
{
    std::vector<std::pair<std::string, VPNNotification>> const table {
        { "AUTH_FAILED", VPNNotification::CredentialsRefused },
        { "CERT_VERIFY_FAIL", VPNNotification::CertificateVerificationFailed },
        { "TLS_VERSION_MIN", VPNNotification::TlsVersionTooLow },
        { "CLIENT_HALT", VPNNotification::ServerHalt },
        { "CONNECTION_TIMEOUT", VPNNotification::ConnectionTimeout },
        { "INACTIVE_TIMEOUT", VPNNotification::InactivityTimeout },
        { "DYNAMIC_CHALLENGE", VPNNotification::DynamicChallengeFailed },
        { "PROXY_NEED_CREDS", VPNNotification::CredentialsRefused },
        { "PROXY_ERROR", VPNNotification::ProxyError },
        { "TUN_SETUP_FAILED", VPNNotification::TunSetupFailed },
        { "TUN_IFACE_CREATE", VPNNotification::TunSetupFailed },
        { "TUN_IFACE_DISABLED", VPNNotification::TunInterfaceDisabled },
        { "EPKI_ERROR", VPNNotification::ExternalKeyError },
        { "EPKI_INVALID_ALIAS", VPNNotification::ExternalKeyAliasInvalid },
        { "RELAY_ERROR", VPNNotification::RelayError },
        { "CLIENT_SETUP", VPNNotification::UnknownError },
        { "CONNECTED", VPNNotification::UnknownError },
        { "auth_failed", VPNNotification::UnknownError },
    };
    for (auto const& row : table) {
        // Library events are fed straight into the driver's delegate methods from the test thread;
        // no session is running.
        driver->openVPNNotification(true, row.first, "info of " + row.first);
    }
    drain();
    auto const errors = raisedCalls(Kind::Error);
    ASSERT_EQ(errors.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The rows show that names are matched by case, since "auth_failed" gives UnknownError.
        // They also show that an event name known only as a status, such as CONNECTED, gives
        // UnknownError as an error.
        EXPECT_EQ(errors[i].code, code(table[i].second)) << table[i].first;
        EXPECT_EQ(errors[i].message, "info of " + table[i].first);
    }
    // An error event raises an error only, never a notification as well.
    EXPECT_TRUE(raisedCalls(Kind::Notification).empty());
}

TEST_F(OpenVPNHandlerTest, LibraryEventsAreRaisedWithTheirCodes)
{
    struct Row
    {
        std::string name;
        VPNNotification code;
        std::string message;
    };
    std::vector<Row> const table {
        { "CONNECTING", VPNNotification::Connecting, "" },
        { "RESOLVE", VPNNotification::Resolving, "info" },
        { "WAIT", VPNNotification::Waiting, "info" },
        { "WAIT_PROXY", VPNNotification::WaitingForProxy, "info" },
        { "GET_CONFIG", VPNNotification::RetrievingConfiguration, "info" },
        { "ASSIGN_IP", VPNNotification::AssigningAddress, "info" },
        { "ADD_ROUTES", VPNNotification::AddingRoutes, "info" },
        { "PAUSE", VPNNotification::Pausing, "info" },
        { "RESUME", VPNNotification::Resuming, "info" },
        { "RELAY", VPNNotification::Relaying, "info" },
        { "INFO", VPNNotification::UnknownStatus, "info" },
        { "connecting", VPNNotification::UnknownStatus, "info" },
    };
    for (auto const& row : table) {
        // Every row gets the info "info". The table expects CONNECTING to be raised with an empty
        // message and the rest to keep it.
        driver->openVPNNotification(false, row.name, "info");
    }
    driver->openVPNLog("a library log line");
    drain();
    auto const notifications = raisedCalls(Kind::Notification);
    // One more than the table for the log line, which is raised last as LogLine carrying its text.
    ASSERT_EQ(notifications.size(), table.size() + 1);
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(notifications[i].code, code(table[i].code)) << table[i].name;
        EXPECT_EQ(notifications[i].message, table[i].message) << table[i].name;
    }
    EXPECT_EQ(notifications.back().code, code(VPNNotification::LogLine));
    EXPECT_EQ(notifications.back().message, "a library log line");
}

TEST_F(OpenVPNHandlerTest, FiveReconnectsAreConnectingAndTheSixthFailsOnce)
{
    for (int session = 1; session <= 2; ++session) {
        SCOPED_TRACE(session);
        // Each connect sets the reconnect budget again, so the second session expects the same
        // sequence as the first.
        connect(); // every connect sets the budget again
        ASSERT_TRUE(waitForClients(session));
        ASSERT_TRUE(log->waitForCount(Kind::Notification, code(VPNNotification::Connected), session));
        // Raised calls from before this session are skipped by position, so only this session's
        // new ones are compared.
        std::size_t const before = raised().size();
        for (int event = 0; event < 7; ++event) {
            driver->openVPNNotification(false, "RECONNECTING", "restart");
        }
        drain();
        auto const all = raised();
        Calls const fresh(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        int const connecting = code(VPNNotification::Connecting);
        // Seven reconnects: the first five raise Connecting, the sixth raises one ConnectionFailed
        // error, and the seventh raises Connecting again.
        EXPECT_EQ(fresh,
            (Calls { { Kind::Notification, connecting }, { Kind::Notification, connecting },
                { Kind::Notification, connecting }, { Kind::Notification, connecting },
                { Kind::Notification, connecting }, { Kind::Error, code(VPNNotification::ConnectionFailed) },
                { Kind::Notification, connecting } }));
    }
}

// A server that restarts every session: once a reconnect has come up, the library has its five
// quiet reconnects again.
TEST_F(OpenVPNHandlerTest, AReconnectThatComesUpRefillsTheBudget)
{
    connect();
    ASSERT_TRUE(waitForClients(1));
    ASSERT_TRUE(log->waitForCount(Kind::Notification, code(VPNNotification::Connected), 1));
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        std::size_t const before = raised().size();
        // Five reconnects stay within the budget. The CONNECTED after them is raised, and each of
        // three rounds expects the same six calls.
        for (int event = 0; event < 5; ++event) {
            driver->openVPNNotification(false, "RECONNECTING", "restart");
        }
        driver->openVPNNotification(false, "CONNECTED", "");
        drain();
        auto const all = raised();
        Calls const fresh(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        Calls expected(5, { Kind::Notification, code(VPNNotification::Connecting) });
        expected.push_back({ Kind::Notification, code(VPNNotification::Connected) });
        EXPECT_EQ(fresh, expected);
    }
    std::size_t const before = raised().size();
    // Six reconnects with no CONNECTED between them use up the budget, so the last call is the
    // ConnectionFailed error.
    for (int event = 0; event < 6; ++event) {
        driver->openVPNNotification(false, "RECONNECTING", "restart");
    }
    drain();
    auto const all = raised();
    EXPECT_EQ(Calls(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()).back(),
        (std::pair<Kind, int> { Kind::Error, code(VPNNotification::ConnectionFailed) }));
}

TEST_F(OpenVPNHandlerTest, TheProfileCredentialsAndVersionReachTheClient)
{
    struct Row
    {
        std::string profile;
        bool disableClientCert;
    };
    std::string const cert = "<cert>\nMIIB\n</cert>\n";
    std::string const key = "<key>\nMIIB\n</key>\n";
    // disableClientCert is false only when the profile carries both a cert block and a key block.
    std::vector<Row> const table {
        { goodProfile, true },
        { goodProfile + cert, true },
        { goodProfile + key, true },
        { goodProfile + cert + key, false },
    };
    for (auto const& row : table) {
        connect(row.profile);
    }
    // Waits on credentials as the last thing each connect records, then checks that configs
    // reached the same count.
    ASSERT_TRUE(clients->waitUntil([&] { return clients->credentials.size() == table.size(); }));
    // Held while the record's fields are read, so no client can append meanwhile.
    std::lock_guard<std::mutex> lock(clients->mutex);
    ASSERT_EQ(clients->configs.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        auto const& config = clients->configs[i];
        EXPECT_EQ(config.disableClientCert, table[i].disableClientCert) << i;
        // Built from the driver's constructor arguments as "name version (platform)".
        EXPECT_EQ(config.guiVersion, "Lumatrel 2.21.0 (linux)");
        EXPECT_TRUE(config.info);
        EXPECT_NE(config.content.find("remote 192.0.2.1 1194"), std::string::npos);
        auto const& credentials = clients->credentials[i];
        EXPECT_EQ(credentials.username, "user");
        EXPECT_EQ(credentials.password, "secret");
        EXPECT_TRUE(credentials.replacePasswordWithSessionID);
        EXPECT_TRUE(credentials.cachePassword);
    }
}

TEST_F(OpenVPNHandlerTest, ARefusedProfileOrCredentialLeavesTheRunningSessionAlone)
{
    connect();
    ASSERT_TRUE(waitForClients(1));
    ASSERT_TRUE(log->waitForCount(Kind::Notification, code(VPNNotification::Connected), 1));

    struct Row
    {
        char const* name;
        std::string profile;
        bool evalError;
        bool credentialsError;
        VPNNotification error;
    };
    // 512 '#' plus the newline make a line of 513 bytes. 262145 newlines are one byte over 256 KiB
    // (262144). A line naming a file is refused as a file reference. The last two rows are refused
    // by the scripted client's switches.
    std::vector<Row> const table {
        { "a line of 513 bytes", "client\n" + std::string(512, '#') + "\nremote 192.0.2.1\n", false, false,
            VPNNotification::ConfigurationRefused },
        { "a profile over 256 KiB", std::string(262145, '\n'), false, false, VPNNotification::ConfigurationRefused },
        { "a file reference", goodProfile + "ca /etc/ssl/ca.pem\n", false, false,
            VPNNotification::ConfigurationRefused },
        { "a profile the client refuses", goodProfile, true, false, VPNNotification::ConfigurationRefused },
        { "credentials the client refuses", goodProfile, false, true, VPNNotification::CredentialsRefused },
    };
    for (auto const& row : table) {
        SCOPED_TRACE(row.name);
        clients->update([&] {
            clients->evalError = row.evalError;
            clients->credentialsError = row.credentialsError;
        });
        // Counted before each row, because several rows raise the same code.
        std::size_t const errorsBefore = log->count(Kind::Error, code(row.error));
        connect(row.profile);
        ASSERT_TRUE(log->waitForCount(Kind::Error, code(row.error), errorsBefore + 1));
        // These refusals are raised with an empty message.
        EXPECT_EQ(raisedCalls(Kind::Error).back().message, "");
    }
    drain();
    std::lock_guard<std::mutex> lock(clients->mutex);
    // After every refusal, the first session is untouched: one connect, no stop, and the driver
    // still holds a client.
    EXPECT_EQ(clients->connects, 1);
    EXPECT_EQ(clients->stops, 0);
    EXPECT_NE(driver->getOpenVPNClient(), nullptr);
}

TEST_F(OpenVPNHandlerTest, EverySessionEndsWithOneDisconnected)
{
    using Status = lumatrel::engine::Status;
    int const disconnected = code(VPNNotification::Disconnected);
    int const failed = code(VPNNotification::ConnectionFailed);
    struct Row
    {
        char const* name;
        ScriptedClients::Session session;
        Calls raised;
        std::string errorMessage;
    };
    // The rows cover a session that fails, ends quietly, throws, or reports DISCONNECTED itself.
    // Each must raise exactly one Disconnected. An error status after DISCONNECTED is raised after
    // it, in the order it happened.
    std::vector<Row> const table {
        { "connect fails before any event",
            [](ScriptedOpenVPNClient&) {
                return Status { true, "cannot start" };
            },
            { { Kind::Error, failed }, { Kind::Notification, disconnected } }, "cannot start" },
        { "connect ends without an event", [](ScriptedOpenVPNClient&) { return Status {}; },
            { { Kind::Notification, disconnected } }, "" },
        { "connect throws", [](ScriptedOpenVPNClient&) -> Status { throw std::runtime_error("no sockets left"); },
            { { Kind::Error, failed }, { Kind::Notification, disconnected } }, "no sockets left" },
        { "the library reports DISCONNECTED",
            [](ScriptedOpenVPNClient& client) {
                client.event("DISCONNECTED");
                return Status {};
            },
            { { Kind::Notification, disconnected } }, "" },
        { "DISCONNECTED, then an error status",
            [](ScriptedOpenVPNClient& client) {
                client.event("DISCONNECTED");
                return Status { true, "late" };
            },
            { { Kind::Notification, disconnected }, { Kind::Error, failed } }, "late" },
    };
    int sessions = 0;
    for (auto const& row : table) {
        SCOPED_TRACE(row.name);
        clients->update([&] { clients->session = row.session; });
        std::size_t const before = raised().size();
        connect();
        ++sessions;
        // The client's destruction is the sign that this row's session has fully ended.
        ASSERT_TRUE(waitForSessionsEnded(sessions));
        drain();
        auto const all = raised();
        EXPECT_EQ(Calls(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), row.raised);
        if (!row.errorMessage.empty()) {
            EXPECT_EQ(raisedCalls(Kind::Error).back().message, row.errorMessage);
        }
        // When the session ends, the driver no longer holds its client.
        EXPECT_EQ(driver->getOpenVPNClient(), nullptr); // the client is taken out
    }
}

TEST_F(OpenVPNHandlerTest, DisconnectStopsTheSessionOrAnswersAtOnce)
{
    // With no session, a disconnect raises Disconnected at once.
    engine->disconnectFromVPN(OpenVPNHandlerIndex::First);
    drain();
    EXPECT_EQ(raised(), (Calls { { Kind::Notification, code(VPNNotification::Disconnected) } }));

    connect();
    ASSERT_TRUE(log->waitForCount(Kind::Notification, code(VPNNotification::Connected), 1));
    engine->disconnectFromVPN(OpenVPNHandlerIndex::First);
    ASSERT_TRUE(waitForSessionsEnded(1));
    drain();
    // The first Disconnected stays in the log, so the full list starts with it. A running session
    // adds Disconnecting, then Disconnected.
    EXPECT_EQ(raised(),
        (Calls { { Kind::Notification, code(VPNNotification::Disconnected) },
            { Kind::Notification, code(VPNNotification::Connecting) },
            { Kind::Notification, code(VPNNotification::Connected) },
            { Kind::Notification, code(VPNNotification::Disconnecting) },
            { Kind::Notification, code(VPNNotification::Disconnected) } }));
}

TEST_F(OpenVPNHandlerTest, AStopWhileTheSessionIsStartingIsNotLost)
{
    std::promise<void> starting;
    std::promise<void> carryOn;
    auto carryOnSignal = carryOn.get_future().share();
    // The script tells the test it has started, then blocks until allowed to carry on. A stop that
    // arrives in the meantime is found through stopped().
    clients->session = [&starting, carryOnSignal](ScriptedOpenVPNClient& client) {
        starting.set_value();
        carryOnSignal.wait();
        // A library that latches the stop ends a session that has not started yet, without events.
        if (client.stopped()) {
            return lumatrel::engine::Status {};
        }
        return client.runUntilStopped();
    };
    connect();
    starting.get_future().wait();
    engine->disconnectFromVPN(OpenVPNHandlerIndex::First);
    // The stop has reached the client before connect() carries on.
    ASSERT_TRUE(clients->waitUntil([&] { return clients->stops == 1; }));
    carryOn.set_value();
    ASSERT_TRUE(waitForSessionsEnded(1));
    drain();
    // The session ended before it raised any event, yet the disconnect still raises Disconnecting
    // and Disconnected.
    EXPECT_EQ(raised(),
        (Calls { { Kind::Notification, code(VPNNotification::Disconnecting) },
            { Kind::Notification, code(VPNNotification::Disconnected) } }));
}

TEST(OpenVPNHandlerLifetime, ADriverWithoutAClientFactoryIsRefused)
{
    // An empty factory is refused at construction with std::invalid_argument.
    EXPECT_THROW(
        std::make_shared<OpenVPNHandler>("Lumatrel", "2.21.0", "linux", nullptr, OpenVPNHandler::ClientFactory()),
        std::invalid_argument);
}

TEST(OpenVPNHandlerLifetime, AReleasedDriverIsLeftAloneWhenItsSessionEnds)
{
    for (bool releaseDriver : { false, true }) {
        SCOPED_TRACE(releaseDriver ? "driver released" : "driver kept");
        auto clients = std::make_shared<ScriptedClients>();
        auto tunBuilder = std::make_shared<RecordingTunBuilder>();
        auto engine = std::make_shared<OpenVPNManager>();
        auto driver = std::make_shared<OpenVPNHandler>("Lumatrel", "2.21.0", "linux", tunBuilder, clients->factory());
        engine->registerHandler(driver);
        engine->connectToVPN("uid", "name", "", "", goodProfile, OpenVPNHandlerIndex::First);
        // The session is inside connect() before the driver is released or told to disconnect.
        ASSERT_TRUE(clients->waitUntil([&] { return clients->connects == 1; }));

        if (releaseDriver) {
            driver.reset();
            engine.reset(); // the driver ends with the engine and stops its session
        } else {
            engine->disconnectFromVPN(OpenVPNHandlerIndex::First);
        }
        ASSERT_TRUE(clients->waitUntil([&] { return clients->destroyed == 1; }));
        // Both ways of ending stop the client exactly once and start the tun builder once.
        EXPECT_EQ(clients->stops, 1);
        EXPECT_EQ(tunBuilder->starts.load(), 1);
        // After connect() returns, only a driver that is still there finishes the connection.
        EXPECT_EQ(tunBuilder->finishes.load(), releaseDriver ? 0 : 1);
    }
}

class OpenVPNHandlerStatisticsTest : public OpenVPNHandlerTest
{
protected:
    // A 100 ms delay and a 20 ms period, so traffic reports come within the tests' waits.
    void SetUp() override { build(100ms, 20ms); }

    // Works on a log snapshot, so it can run inside ChainLog::waitFor.
    static long long total(std::vector<ChainCall> const& calls, bool received)
    {
        long long sum = 0;
        for (auto const& call : calls) {
            if (call.handler == "client" && call.kind == Kind::Statistics) {
                sum += received ? call.received : call.sent;
            }
        }
        return sum;
    }
};

TEST_F(OpenVPNHandlerStatisticsTest, TrafficIsReportedAsDeltasFromEachSessionsStart)
{
    clients->session = [this](ScriptedOpenVPNClient& client) {
        // 512 is the last-packet time that the summary line shows as 0.5 seconds ago.
        client.setStats(1000, 500, 512);
        return client.runUntilStopped();
    };
    connect();
    ASSERT_TRUE(log->waitForCount(Kind::Statistics, 0, 1));
    auto first = raisedCalls(Kind::Statistics).front();
    // The first report equals the counters, since deltas count from the session's start.
    EXPECT_EQ(first.received, 1000);
    EXPECT_EQ(first.sent, 500);

    // The summary line goes before the report, to the log only.
    auto const calls = log->calls();
    auto const report
        = std::find_if(calls.begin(), calls.end(), [](ChainCall const& call) { return call.kind == Kind::Statistics; });
    // A reverse iterator made from report starts at the entry before it, so this finds the nearest
    // summary line, code 0, before the first report.
    auto const summary = std::find_if(std::make_reverse_iterator(report), calls.rend(),
        [](ChainCall const& call) { return call.kind == Kind::Notification && call.code == 0; });
    ASSERT_NE(summary, calls.rend());
    EXPECT_TRUE(std::regex_match(summary->message,
        std::regex("\\d+ seconds elapsed, bytes in: 1000, bytes out: 500, packets in: 0, packets out: 0, "
                   "delta bytes in: 1000, delta bytes out: 500, last packet received: 0.5 seconds ago")))
        << summary->message;
    // Reports come only after connected.
    auto const connected = std::find_if(calls.begin(), calls.end(),
        [](ChainCall const& call) { return call.is(Kind::Notification, code(VPNNotification::Connected)); });
    // Compares positions in the log.
    EXPECT_LT(connected - calls.begin(), report - calls.begin());

    // Deltas add up to the counters and are never negative, even when the counters go back.
    auto session = clients->client(0);
    ASSERT_NE(session, nullptr);
    session->setStats(1500, 700);
    // Received totals reach 1500, matching the counter, so the deltas so far add up to it.
    ASSERT_TRUE(log->waitFor([](auto const& calls) { return total(calls, true) == 1500; }));
    // The counters go back below what was reported. Waiting two more reports ensures that at least
    // one was taken after the drop.
    session->setStats(200, 100);
    std::size_t const reportsSoFar = raisedCalls(Kind::Statistics).size();
    ASSERT_TRUE(log->waitForCount(Kind::Statistics, 0, reportsSoFar + 2));
    for (auto const& each : raisedCalls(Kind::Statistics)) {
        EXPECT_GE(each.received, 0);
        EXPECT_GE(each.sent, 0);
    }
    // The sent total stays at 700 after the drop, so a drop adds 0 rather than a negative delta.
    EXPECT_EQ(total(log->calls(), false), 700);

    // A repeated connect starts a new client; its first report counts from 0.
    clients->update([&] {
        clients->session = [](ScriptedOpenVPNClient& client) {
            client.setStats(100, 50);
            return client.runUntilStopped();
        };
    });
    connect();
    ASSERT_TRUE(log->waitForCount(Kind::Notification, code(VPNNotification::Connected), 2));
    std::size_t const reportsBefore = raisedCalls(Kind::Statistics).size();
    ASSERT_TRUE(log->waitForCount(Kind::Statistics, 0, reportsBefore + 1));
    // Reports of the first session that were queued before the second connected count as before.
    auto const all = log->calls();
    // The last Connected, searched from the end. base() then points just after it, where the
    // forward search for the new client's first report starts.
    auto const secondConnected = std::find_if(all.rbegin(), all.rend(), [](ChainCall const& call) {
        return call.is(Kind::Notification, code(VPNNotification::Connected));
    }).base();
    auto const firstOfNew
        = std::find_if(secondConnected, all.end(), [](ChainCall const& call) { return call.kind == Kind::Statistics; });
    ASSERT_NE(firstOfNew, all.end());
    // The new client reports its own counters, 100 and 50, counted from 0.
    EXPECT_EQ(firstOfNew->received, 100);
    EXPECT_EQ(firstOfNew->sent, 50);
}

// Sessions that come up again faster than the statistics delay still report traffic: the rhythm
// starts at the first connected and goes on through the library's own reconnects and through the
// repeated connects that start a new client.
TEST_F(OpenVPNHandlerStatisticsTest, RestartsFasterThanTheDelayKeepTheRhythm)
{
    auto reported = [](std::vector<ChainCall> const& calls) { return total(calls, true) > 0; };
    struct Case
    {
        char const* name;
        bool newClientEachTime;
    };
    for (Case const& testCase : { Case { "the library reconnects within one session", false },
             Case { "every session is a new connect", true } }) {
        SCOPED_TRACE(testCase.name);
        // Everything is built fresh for each case, so the second case sees neither the first
        // case's log nor its handlers.
        log = std::make_shared<ChainLog>();
        clients = std::make_shared<ScriptedClients>();
        engine = std::make_shared<OpenVPNManager>();
        client = std::make_shared<RecordingHandler>("client", log);
        build(100ms, 20ms);
        if (testCase.newClientEachTime) {
            clients->session = [](ScriptedOpenVPNClient& library) {
                library.setStats(1000, 500);
                library.event("CONNECTED");
                // Each session ends after 10 ms, well inside the 100 ms delay.
                std::this_thread::sleep_for(10ms); // then the server ends it
                library.event("DISCONNECTED");
                return lumatrel::engine::Status {};
            };
            // Up to 1000 short sessions, stopping at the first that reports traffic. Each waits
            // for the previous client's destruction, so the sessions never overlap.
            for (int session = 1; session <= 1000 && !reported(log->calls()); ++session) {
                connect();
                ASSERT_TRUE(clients->waitUntil([&] { return clients->destroyed >= session; }));
            }
        } else {
            clients->session = [](ScriptedOpenVPNClient& library) {
                library.setStats(1000, 500);
                library.event("CONNECTED");
                // Reconnects every 10 ms until stopped. The disconnect after the wait ends this
                // loop.
                while (!library.stopped()) {
                    std::this_thread::sleep_for(10ms); // the server restarts the session
                    library.event("RECONNECTING", false, "server-restart");
                    library.event("CONNECTED");
                }
                library.event("DISCONNECTED");
                return lumatrel::engine::Status {};
            };
            connect();
        }
        EXPECT_TRUE(log->waitFor(reported));
        // Ends the running session before the next case replaces the engine.
        engine->disconnectFromVPN(OpenVPNHandlerIndex::First);
        drain();
    }
}

} // namespace
