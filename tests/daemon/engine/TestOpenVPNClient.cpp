// Sessions of the client against a fake openvpn program that replays scripted management
// transcripts, and the adapter's forwarding rules.
#include "OpenVPNClient.h"
#include "ProfileMergeError.h"

#include <atomic>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace lumatrel::engine;

namespace {

// Drives the client against the scripted program named by FAKE_OPENVPN, picking a transcript
// through the profile's remote host, and checks the events, logs, byte counts, credential
// handling, timeouts and cleanup each run yields. OpenVPNClientSession gives every test a fresh
// temporary folder and builds a client whose delegate is a Recorder. The client gets a generated
// profile and credentials, then connect() runs on the test thread. The Recorder's hooks call
// stop() from inside callbacks to end a session at a scripted point, and count any callback that
// arrives on another thread or after connect() returned. The last tests call the adapter's
// tun-builder, event and parsing methods directly, with no process.
std::string const fakeUsername = "fake-user";
// The password holds a space, a double quote and a backslash, so it only reaches the program
// intact if it is quoted and escaped. The tests search the child's command line and every file
// under the folder for it.
std::string const fakePassword = "pa ss\"w\\ord";

// One delegate notification, kept in arrival order. isError is exactly what the client passed, so
// the scenario test can compare it against its set of error names.
struct Recorded
{
    bool isError;
    std::string name;
    std::string info;
};

// Delegate that records everything and, through check(), counts callbacks made on the wrong thread
// or too late. Tests read its vectors only after connect() has returned.
class Recorder : public IOpenVPNClientDelegate
{
public:
    // Records before running the hook, so a hook that calls stop() already finds its own event in
    // events.
    void openVPNNotification(bool isError, std::string const& name, std::string const& info) override
    {
        check();
        events.push_back({ isError, name, info });
        if (onEvent) {
            onEvent(name);
        }
    }

    void openVPNLog(std::string const& text) override
    {
        check();
        logs.push_back(text);
        if (onLog) {
            onLog(text);
        }
    }

    // Names alone, in order, for a whole-sequence comparison against Scenario::events.
    std::vector<std::string> eventNames() const
    {
        std::vector<std::string> names;
        for (auto const& event : events) {
            names.push_back(event.name);
        }
        return names;
    }

    // Set by the fixture's connect() just before the call. A default-constructed id matches no
    // thread, so any callback that comes before it is set is counted as misplaced.
    std::thread::id sessionThread;
    // Written after connect() returns and read by check() on whichever thread makes a callback,
    // hence atomic.
    std::atomic<bool> connectReturned { false };
    // Tests that check it expect 0.
    int misplacedCallbacks = 0;
    std::vector<Recorded> events;
    std::vector<std::string> logs;
    // Run after the event or line is recorded. Tests use them to call stop() or to sample
    // transport_stats() mid-session.
    std::function<void(std::string const&)> onEvent;
    std::function<void(std::string const&)> onLog;

private:
    // Every callback on the thread running connect(), and none after it has returned.
    void check()
    {
        if (std::this_thread::get_id() != sessionThread || connectReturned) {
            ++misplacedCallbacks;
        }
    }
};

// Reads the whole file in binary mode, so the NUL separators of /proc cmdline and environ survive.
// A missing or unreadable file yields an empty string.
std::string readFile(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// nftw accepts only a plain function pointer, so the callback cannot capture; the static pointer
// is how it reaches the local vector during the walk. If the folder does not exist, nftw fails and
// the result is empty, so "empty" also covers a folder that was removed.
std::vector<std::string> filesUnder(std::string const& folder)
{
    static std::vector<std::string>* found;
    std::vector<std::string> files;
    found = &files;
    nftw(
        folder.c_str(),
        [](char const* path, struct stat const*, int type, struct FTW*) {
            // Only regular files count. Empty subfolders do not appear, and with FTW_PHYS symlinks
            // are reported as FTW_SL and not followed.
            if (type == FTW_F) {
                found->push_back(path);
            }
            // Returning 0 keeps the walk going. 16 caps how many descriptors nftw holds open at
            // once.
            return 0;
        },
        16, FTW_PHYS);
    return files;
}

// The scenario travels only in the remote host name. "good" gives "remote good.test 1194", which
// the log test later expects back as "[good.test]:1194".
std::string profileFor(std::string const& scenario)
{
    return "client\ndev tun\nproto udp\nremote " + scenario + ".test 1194\nauth-user-pass\n<ca>\nCA\n</ca>\n";
}

class OpenVPNClientSession : public ::testing::Test
{
protected:
    // mkdtemp rewrites the XXXXXX in place, so pattern then holds the real folder name. The
    // runtime directory "run" inside it is not created here.
    void SetUp() override
    {
        char pattern[] = "/tmp/lumatrel-engine-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        settings = { FAKE_OPENVPN, folder + "/run" };
        recorder = std::make_shared<Recorder>();
    }

    // Removes the folder with everything under it. A non-zero exit fails the test even after its
    // own checks passed.
    void TearDown() override
    {
        std::string const command = "rm -rf '" + folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Runs parse_options, then eval_config, then provide_creds, in the order a session needs
    // before connect(). The tun builder is null. EXPECT is used instead of ASSERT because ASSERT
    // cannot return from a function that returns a value.
    std::unique_ptr<OpenVPNClient> makeClient(std::string const& scenario, EngineSettings const& clientSettings)
    {
        auto client = std::make_unique<OpenVPNClient>(recorder, nullptr, clientSettings);
        Config config;
        config.content = OpenVPNClient::parse_options(profileFor(scenario));
        config.guiVersion = "Lumatrel 2.21.0 (linux)";
        config.info = true;
        EXPECT_FALSE(client->eval_config(config).error);
        EXPECT_FALSE(client->provide_creds({ fakeUsername, fakePassword, true, true }).error);
        return client;
    }

    // sessionThread is set before the call so check() accepts callbacks on this thread.
    // connectReturned is set after it, so any callback that still arrives is counted.
    Status connect(OpenVPNClient& client)
    {
        recorder->sessionThread = std::this_thread::get_id();
        Status const status = client.connect();
        recorder->connectReturned = true;
        return status;
    }

    std::string folder;
    EngineSettings settings;
    std::shared_ptr<Recorder> recorder;
};

// One row of the transcript test. events must match exactly and in order. An empty stopOnLog or
// stopOnEvent means that hook never stops the session.
struct Scenario
{
    std::string title;
    std::string name; // the fake program's transcript
    std::string stopOnLog; // stop() from inside the log callback that starts with this text
    std::string stopOnEvent; // stop() from inside this event's callback
    std::vector<std::string> events;
};

class ScenarioSession : public OpenVPNClientSession, public ::testing::WithParamInterface<Scenario>
{
};

// The sequence of a session that came up, with tail appended. connectedEvents({ "DISCONNECTED" })
// gives nine names, ending CONNECTED, INFO, DISCONNECTED.
std::vector<std::string> connectedEvents(std::vector<std::string> tail)
{
    std::vector<std::string> events
        = { "RESOLVE", "WAIT", "CONNECTING", "GET_CONFIG", "ASSIGN_IP", "ADD_ROUTES", "CONNECTED", "INFO" };
    events.insert(events.end(), tail.begin(), tail.end());
    return events;
}

TEST_P(ScenarioSession, translatesTheTranscriptIntoEvents)
{
    Scenario const& scenario = GetParam();
    auto client = makeClient(scenario.name, settings);
    std::vector<std::int64_t> bytesInSeen;
    // Samples bytesIn at every log line, so the later is_sorted check proves the count never goes
    // down within a session, restarts included.
    recorder->onLog = [&](std::string const& text) {
        bytesInSeen.push_back(client->transport_stats().bytesIn);
        // compare(0, n, prefix) == 0 is a prefix test. "fake ready" also matches lines such as
        // "fake ready pid 1234".
        if (!scenario.stopOnLog.empty() && text.compare(0, scenario.stopOnLog.size(), scenario.stopOnLog) == 0) {
            client->stop();
            client->stop(); // idempotent
        }
    };
    recorder->onEvent = [&](std::string const& name) {
        if (name == scenario.stopOnEvent) {
            client->stop();
        }
    };

    Status const status = connect(*client);

    EXPECT_FALSE(status.error) << status.message;
    EXPECT_EQ(recorder->eventNames(), scenario.events);
    EXPECT_EQ(recorder->misplacedCallbacks, 0);
    // isError must be true for exactly these names and false for every other event, DISCONNECTED
    // and INFO included.
    static std::set<std::string> const errors
        = { "AUTH_FAILED", "CLIENT_HALT", "CERT_VERIFY_FAIL", "TUN_IFACE_CREATE" };
    for (auto const& event : recorder->events) {
        EXPECT_EQ(event.isError, errors.count(event.name) > 0) << event.name;
    }
    EXPECT_TRUE(std::is_sorted(bytesInSeen.begin(), bytesInSeen.end()));
    // Nothing of the session stays behind: no socket, no folder.
    EXPECT_TRUE(filesUnder(settings.runtimeDirectory).empty());
}

// Each title becomes the test's name. A session that ends on its own, such as wrongpass, halt,
// certfail or tunfail, needs no stop hook and still ends with DISCONNECTED.
INSTANTIATE_TEST_SUITE_P(Transcripts, ScenarioSession,
    ::testing::Values(Scenario { "good", "good", "fake ready", "", connectedEvents({ "DISCONNECTED" }) },
        Scenario { "wrong_password", "wrongpass", "", "", { "RESOLVE", "WAIT", "AUTH_FAILED", "DISCONNECTED" } },
        Scenario { "restart", "restart", "fake ready", "",
            connectedEvents({ "RECONNECTING", "RESOLVE", "WAIT", "CONNECTING", "GET_CONFIG", "ASSIGN_IP", "ADD_ROUTES",
                "CONNECTED", "DISCONNECTED" }) },
        // The program goes on reporting a restart, but after stop() the session only goes down.
        Scenario { "stop_inside_connected_event", "restart", "", "CONNECTED", connectedEvents({ "DISCONNECTED" }) },
        Scenario { "server_halt", "halt", "", "", connectedEvents({ "CLIENT_HALT", "DISCONNECTED" }) },
        Scenario { "ignores_sigterm", "stubborn", "fake ready", "", connectedEvents({ "DISCONNECTED" }) },
        Scenario { "stop_during_start", "quiet", "fake waiting", "", { "DISCONNECTED" } },
        Scenario {
            "certificate_failure", "certfail", "", "", { "RESOLVE", "WAIT", "CERT_VERIFY_FAIL", "DISCONNECTED" } },
        Scenario { "tun_failure", "tunfail", "", "", { "RESOLVE", "WAIT", "TUN_IFACE_CREATE", "DISCONNECTED" } }),
    [](auto const& info) { return info.param.title; });

// Stops at the first line beginning "fake ready", whose 10 characters the compare checks, then
// inspects every line the delegate received.
TEST_F(OpenVPNClientSession, logsWhatTheProgramLogsSafelyAndNamesTheServer)
{
    auto client = makeClient("good", settings);
    recorder->onLog = [&](std::string const& text) {
        if (text.compare(0, 10, "fake ready") == 0) {
            client->stop();
        }
    };
    connect(*client);

    auto const& logs = recorder->logs;
    // Whole-line equality, not substring search, so the 1024-x line proves the cap is exactly 1024
    // characters.
    auto contains = [&](std::string const& text) { return std::find(logs.begin(), logs.end(), text) != logs.end(); };
    EXPECT_TRUE(contains("Connecting to [good.test]:1194 (192.0.2.7) via UDPv4"));
    EXPECT_TRUE(contains(std::string(1024, 'x'))); // capped
    EXPECT_TRUE(contains("two")); // cut at the line break
    EXPECT_TRUE(contains("Skipped a malformed management line"));
    // No line may carry the raw "MANAGEMENT:" prefix or the username, and none may exceed 1024
    // characters.
    for (auto const& line : logs) {
        EXPECT_EQ(line.find("MANAGEMENT:"), std::string::npos) << line;
        EXPECT_EQ(line.find(fakeUsername), std::string::npos) << line;
        EXPECT_LE(line.size(), 1024u);
    }
    // The address handler of the service finds the server's address in this line.
    std::regex const serverAddress("Connecting to \\[[^\\]]+\\]\\:(\\d+) \\(([^)]+)\\).*via.*", std::regex::icase);
    std::smatch match;
    auto const line
        = std::find_if(logs.begin(), logs.end(), [](auto const& l) { return l.rfind("Connecting", 0) == 0; });
    ASSERT_NE(line, logs.end());
    ASSERT_TRUE(std::regex_match(*line, match, serverAddress));
    EXPECT_EQ(match[2], "192.0.2.7");
}

TEST_F(OpenVPNClientSession, keepsCredentialsOffTheCommandLineTheEnvironmentAndTheDisk)
{
    auto client = makeClient("good", settings);
    std::string commandLine;
    std::string environment;
    recorder->onLog = [&](std::string const& text) {
        std::smatch match;
        // /proc is read from inside the callback, while the child still runs, and only then is the
        // session stopped.
        if (std::regex_match(text, match, std::regex("fake ready pid (\\d+)"))) {
            std::string const proc = "/proc/" + match[1].str();
            commandLine = readFile(proc + "/cmdline");
            environment = readFile(proc + "/environ");
            client->stop();
        }
    };
    connect(*client);

    ASSERT_FALSE(commandLine.empty());
    // 18 bytes cover "--config" (8), a NUL (1) and "/dev/fd/3" (9). cmdline separates arguments
    // with NULs, so the profile is expected to arrive through descriptor 3 and not as a file path.
    EXPECT_NE(commandLine.find(std::string("--config\0/dev/fd/3", 18)), std::string::npos);
    EXPECT_EQ(commandLine.find(fakePassword), std::string::npos);
    EXPECT_EQ(commandLine.find(fakeUsername), std::string::npos);
    EXPECT_TRUE(environment.empty());
    // Every file under the test folder, runtime directory included, is searched for the password.
    for (auto const& file : filesUnder(folder)) {
        EXPECT_EQ(readFile(file).find(fakePassword), std::string::npos) << file;
    }
}

TEST_F(OpenVPNClientSession, countsBytesFromTheClientsStartAcrossRestarts)
{
    auto client = makeClient("restart", settings);
    // -1 before any connection means no packet seen yet.
    EXPECT_EQ(client->transport_stats().lastPacketReceived, -1);
    recorder->onLog = [&](std::string const& text) {
        if (text.compare(0, 10, "fake ready") == 0) {
            client->stop();
        }
    };
    connect(*client);

    // Totals are counted from the client's start, so the figures of the connection before the
    // restart and of the one after it add up. Packet counts stay 0.
    TransportStats const stats = client->transport_stats();
    EXPECT_EQ(stats.bytesIn, 1000 + 60);
    EXPECT_EQ(stats.bytesOut, 400 + 30);
    EXPECT_EQ(stats.packetsIn, 0);
    EXPECT_EQ(stats.packetsOut, 0);
    EXPECT_GE(stats.lastPacketReceived, 0);
}

// The path cannot run, so a session would have failed with an error. An error-free status with
// only DISCONNECTED shows that stop() before connect() skips the start entirely.
TEST_F(OpenVPNClientSession, endsWithoutASessionWhenStoppedBeforeTheStart)
{
    // A program that cannot run shows that no process was even tried.
    auto client = makeClient("good", { "/nonexistent/openvpn", settings.runtimeDirectory });
    client->stop();
    Status const status = connect(*client);
    EXPECT_FALSE(status.error) << status.message;
    EXPECT_EQ(recorder->eventNames(), std::vector<std::string> { "DISCONNECTED" });
}

TEST_F(OpenVPNClientSession, endsWhenStoppedFromAnotherThreadDuringTheStart)
{
    auto client = makeClient("quiet", settings);
    recorder->sessionThread = std::this_thread::get_id();
    // The stop may land before connect() or during the start. Only DISCONNECTED as the last event
    // and no CONNECTED are asserted, since the events before it depend on timing.
    std::thread stopper([&] { client->stop(); });
    Status const status = connect(*client);
    stopper.join();
    EXPECT_FALSE(status.error) << status.message;
    ASSERT_FALSE(recorder->events.empty());
    EXPECT_EQ(recorder->events.back().name, "DISCONNECTED");
    for (auto const& name : recorder->eventNames()) {
        EXPECT_NE(name, "CONNECTED");
    }
}

TEST_F(OpenVPNClientSession, reportsAFailureBeforeAnyEventAsAnErrorStatus)
{
    // Two starts that fail before any event: a program that cannot run, and the scripted program
    // on its crash transcript. The recorder is replaced before the client is built, so each pass's
    // client reports to its own recorder.
    for (auto const& clientSettings :
        { EngineSettings { "/nonexistent/openvpn", settings.runtimeDirectory }, settings }) {
        recorder = std::make_shared<Recorder>();
        auto client = makeClient("crash", clientSettings);
        Status const status = connect(*client);
        EXPECT_TRUE(status.error);
        EXPECT_FALSE(status.message.empty());
        EXPECT_TRUE(recorder->events.empty());
    }
}

TEST_F(OpenVPNClientSession, reportsAProgramKilledWhileConnectingAsAFailedSession)
{
    auto client = makeClient("dies", settings);
    Status const status = connect(*client);
    EXPECT_TRUE(status.error);
    // The expected message names signal 9 and the phase, and the events stop at WAIT without
    // DISCONNECTED.
    EXPECT_NE(status.message.find("by signal 9 before the session was up"), std::string::npos) << status.message;
    // The error status is the end: no DISCONNECTED, so the caller reports the error first.
    EXPECT_EQ(recorder->eventNames(), (std::vector<std::string> { "RESOLVE", "WAIT" }));
    EXPECT_EQ(recorder->misplacedCallbacks, 0);
    EXPECT_TRUE(filesUnder(settings.runtimeDirectory).empty());
}

TEST_F(OpenVPNClientSession, endsAProgramThatStopsAnsweringAsAFailedSession)
{
    // unresponsiveLimit is the silence after which the client gives up on the program.
    EngineSettings impatient = settings;
    // Short, yet well above what a loaded machine takes to start the stand-in program.
    impatient.unresponsiveLimit = std::chrono::milliseconds(3000);
    // Stopped while connected, or before it even reached its management socket.
    auto client = makeClient("hangs", impatient);
    std::string childProcess;
    recorder->onLog = [&](std::string const& text) {
        std::smatch match;
        if (std::regex_match(text, match, std::regex("fake ready pid (\\d+)"))) {
            childProcess = "/proc/" + match[1].str();
        }
    };
    Status status = connect(*client);
    EXPECT_TRUE(status.error);
    EXPECT_NE(status.message.find("stopped answering"), std::string::npos) << status.message;
    EXPECT_EQ(recorder->eventNames(), connectedEvents({}));
    ASSERT_FALSE(childProcess.empty());
    // A killed child that has not been reaped keeps its /proc entry, so a missing stat file shows
    // the client also collected it.
    EXPECT_FALSE(std::ifstream(childProcess + "/stat").good()) << "the stopped program was killed and reaped";
    EXPECT_TRUE(filesUnder(settings.runtimeDirectory).empty());

    // Second half: the freezes transcript gets no event out before going silent, so only the error
    // status reports it.
    recorder = std::make_shared<Recorder>();
    auto frozen = makeClient("freezes", impatient);
    status = connect(*frozen);
    EXPECT_TRUE(status.error);
    EXPECT_NE(status.message.find("stopped answering"), std::string::npos) << status.message;
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_TRUE(filesUnder(settings.runtimeDirectory).empty());
}

TEST_F(OpenVPNClientSession, keepsAQuietProgramThatAnswersItsProbes)
{
    EngineSettings impatient = settings;
    // The session is stopped only at the fourth probe answer. By then it has been quiet for
    // several limits, so it stays up only because probes are answered.
    impatient.unresponsiveLimit = std::chrono::milliseconds(2400);
    auto client = makeClient("quiet", impatient);
    int probes = 0;
    recorder->onLog = [&](std::string const& text) {
        // Several limits long without a word of its own: only the answers keep it alive.
        if (text == "fake answered a probe" && ++probes == 4) {
            client->stop();
        }
    };
    Status const status = connect(*client);
    EXPECT_FALSE(status.error) << status.message;
    EXPECT_EQ(probes, 4);
    EXPECT_EQ(recorder->eventNames(), std::vector<std::string> { "DISCONNECTED" });
}

TEST_F(OpenVPNClientSession, refusesCredentialsWithLineBreaksNulOrOverlongValues)
{
    OpenVPNClient client(recorder, nullptr, settings);
    struct Case
    {
        std::string username;
        std::string password;
        bool error;
    };
    // An empty username and password are accepted, a 1024-character password is accepted and a
    // 1025-character username is refused. The (pointer, 5) constructor keeps the NUL, which the
    // plain C-string constructor would treat as the end.
    std::vector<Case> const cases = {
        { "user", "pass", false },
        { "", "", false },
        { "user\n", "pass", true },
        { "user", "pa\rss", true },
        { "user", std::string("pa\0ss", 5), true },
        { "user", std::string(1024, 'p'), false },
        { std::string(1025, 'u'), "pass", true },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(client.provide_creds({ c.username, c.password, true, true }).error, c.error) << c.username.size();
    }
}

TEST_F(OpenVPNClientSession, refusesADangerousProfileByNameBeforeAnyProcessStarts)
{
    OpenVPNClient client(recorder, nullptr, settings);
    Config config;
    // The profile names an "up" script that would create "ran" in the folder. script-security 2
    // alone does not save it.
    config.content = "client\nremote good.test 1194\nscript-security 2\nup \"/bin/touch " + folder + "/ran\"\n";
    EvalConfig const result = client.eval_config(config);
    EXPECT_TRUE(result.error);
    // The message is the offending option's name, not prose.
    EXPECT_EQ(result.message, "up");
    // eval_config failed, so connect() has nothing to run and errors out without emitting any
    // event.
    EXPECT_TRUE(client.connect().error); // nothing evaluated to run
    EXPECT_TRUE(recorder->events.empty());
    // No "ran" file and no runtime files: nothing was started.
    EXPECT_TRUE(filesUnder(folder).empty());
}

// The adapter's forwarding rules.

class RecordingTunBuilder : public IOpenVPNTunBuilder
{
public:
    // Each forwarded call is logged as a numeric code plus its arguments, so the expected list can
    // be compared as plain strings. establish() returns a fixed 42 so the test can see it is
    // forwarded.
    void startConnection() override { calls.push_back("1"); }
    void protectSocket(int socket) override { calls.push_back("2 " + std::to_string(socket)); }
    void setMtu(int mtu) override { calls.push_back("3 " + std::to_string(mtu)); }
    void addIPv6Address(std::string const& a, int p) override { calls.push_back("4 " + a + "/" + std::to_string(p)); }
    void addIPv4Address(std::string const& a, int p) override { calls.push_back("5 " + a + "/" + std::to_string(p)); }
    void addIPv6Route(std::string const& a, int p, bool e) override { route("6", a, p, e); }
    void addIPv4Route(std::string const& a, int p, bool e) override { route("7", a, p, e); }
    void addDnsServer(std::string const& a) override { calls.push_back("8 " + a); }
    void addSearchDomain(std::string const& d) override { calls.push_back("9 " + d); }
    int establish() override { return 42; }
    void finishConnection() override { calls.push_back("11"); }
    std::vector<std::string> calls;

private:
    void route(std::string const& position, std::string const& a, int p, bool e)
    {
        calls.push_back(position + " " + a + "/" + std::to_string(p) + (e ? " exclude" : ""));
    }
};

TEST(OpenVPNClientAdapter, answersForAMissingTunBuilderAndForwardsToAnAttachedOne)
{
    auto delegate = std::make_shared<Recorder>();
    // With no builder the adapter still answers: true for the calls, except that layer 2 is
    // refused, and -1 from establish().
    OpenVPNClient bare(delegate, nullptr, EngineSettings::defaults());
    EXPECT_TRUE(bare.tun_builder_new());
    EXPECT_TRUE(bare.tun_builder_set_layer(3));
    EXPECT_FALSE(bare.tun_builder_set_layer(2));
    EXPECT_TRUE(bare.tun_builder_add_address("10.8.0.2", 24, "10.8.0.1", false, false));
    EXPECT_TRUE(bare.tun_builder_add_route("10.9.0.0", 16, 0, false));
    EXPECT_TRUE(bare.tun_builder_set_mtu(1400));
    EXPECT_TRUE(bare.socket_protect(5, "192.0.2.7", false));
    EXPECT_EQ(bare.tun_builder_establish(), -1);
    EXPECT_TRUE(bare.pause_on_connection_timeout());

    auto builder = std::make_shared<RecordingTunBuilder>();
    OpenVPNClient client(delegate, builder, EngineSettings::defaults());
    client.tun_builder_set_remote_address("192.0.2.7", false);
    client.tun_builder_add_address("fd00::2", 64, "", true, false);
    client.tun_builder_add_address("10.8.0.2", 24, "", false, false);
    client.tun_builder_reroute_gw(true, true, 0);
    client.tun_builder_add_route("remote_host", 32, 0, false);
    client.tun_builder_add_route("10.9.0.0", 16, 0, false);
    client.tun_builder_exclude_route("192.0.2.0", 24, 0, false);
    client.tun_builder_add_dns_server("10.8.0.1", false);
    client.tun_builder_add_search_domain("example.test");
    client.socket_protect(7, "192.0.2.7", false);
    EXPECT_EQ(client.tun_builder_establish(), 42);
    EXPECT_EQ(builder->calls,
        (std::vector<std::string> { "3 1500", "4 fd00::2/64", "5 10.8.0.2/24", "6 ::/0", "7 0.0.0.0/0", "7 10.9.0.0/16",
            "7 192.0.2.0/24 exclude", "8 10.8.0.1", "9 example.test", "2 7" }));
}

TEST(OpenVPNClientAdapter, forwardsEventsWithEitherFlagAsErrorsAndDropsThemOnceTheDelegateIsGone)
{
    auto delegate = std::make_shared<Recorder>();
    OpenVPNClient client(delegate, nullptr, EngineSettings::defaults());
    delegate->sessionThread = std::this_thread::get_id();
    // The second flag alone makes AUTH_FAILED an error, and the first alone makes TRANSPORT_ERROR
    // one. The info text is passed through unchanged.
    client.event({ false, true, "AUTH_FAILED", "fatal only" });
    client.event({ true, false, "TRANSPORT_ERROR", "" });
    client.event({ false, false, "CONNECTED", "" });
    client.log({ "a line" });
    ASSERT_EQ(delegate->events.size(), 3u);
    EXPECT_TRUE(delegate->events[0].isError);
    EXPECT_EQ(delegate->events[0].info, "fatal only");
    EXPECT_TRUE(delegate->events[1].isError);
    EXPECT_FALSE(delegate->events[2].isError);
    EXPECT_EQ(delegate->logs, std::vector<std::string> { "a line" });

    // expired() becoming true proves the client holds no owning reference to the delegate. Later
    // events and logs must then be dropped without crashing.
    std::weak_ptr<Recorder> gone = delegate;
    delegate.reset();
    ASSERT_TRUE(gone.expired());
    client.event({ true, true, "AUTH_FAILED", "" }); // dropped silently
    client.log({ "dropped" });
}

TEST(OpenVPNClientAdapter, parseOptionsEnforcesTheMergeLimits)
{
    // A 511-character line plus its newline is accepted, while a 512-character one throws
    // ProfileMergeError, as do 262145 empty lines.
    EXPECT_NO_THROW(OpenVPNClient::parse_options(std::string(511, '#') + "\n"));
    EXPECT_THROW(OpenVPNClient::parse_options(std::string(512, '#') + "\n"), ProfileMergeError);
    EXPECT_THROW(OpenVPNClient::parse_options(std::string(262145, '\n')), ProfileMergeError);
}

} // namespace
