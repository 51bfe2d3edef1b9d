// Sessions against a real openvpn server: the server and the client live in two network
// namespaces of this test's own, joined by a veth pair. Needs root; skips where namespaces
// cannot be made.
#include "OpenVPNClient.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace lumatrel::engine;

namespace {

std::string run(std::string const& command, int* status = nullptr)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    std::size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, read);
    }
    int const result = pclose(pipe);
    if (status) {
        *status = result;
    }
    return output;
}

std::string testbed(std::string const& arguments, int* status = nullptr)
{
    return run(std::string(OPENVPN_TESTBED) + " " + arguments, status);
}

class SessionWatcher : public IOpenVPNClientDelegate
{
public:
    void openVPNNotification(bool isError, std::string const& name, std::string const&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(name);
        errors.push_back(isError);
        changed.notify_all();
    }

    void openVPNLog(std::string const& text) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        logs.push_back(text);
    }

    // A bound against a hang, not a measurement: a session on this machine takes well under a second.
    bool waitFor(std::string const& name)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] {
            return std::find(events.begin(), events.end(), name) != events.end()
                || std::find(events.begin(), events.end(), "DISCONNECTED") != events.end();
        }) && std::find(events.begin(), events.end(), name) != events.end();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::vector<bool> errors;
    std::vector<std::string> logs;
};

class EngineEndToEnd : public ::testing::TestWithParam<std::string>
{
public:
    static void SetUpTestSuite()
    {
        if (getuid() != 0) {
            skipReason = "needs root for network namespaces";
            return;
        }
        name = "lmte" + std::to_string(getpid());
        int status = 0;
        run("ip netns add " + name + "-p && ip netns del " + name + "-p", &status);
        if (status != 0) {
            skipReason = "network namespaces cannot be made here";
            return;
        }
        char pattern[] = "/tmp/lumatrel-engine-e2e-XXXXXX";
        folder = mkdtemp(pattern);
        testbed("up " + name + " " + folder, &status);
        upStatus = status;
    }

    static void TearDownTestSuite()
    {
        if (!name.empty() && skipReason.empty()) {
            testbed("down " + name + " " + folder);
        }
    }

protected:
    void SetUp() override
    {
        if (!skipReason.empty()) {
            GTEST_SKIP() << skipReason;
        }
        ASSERT_EQ(upStatus, 0) << "the testbed did not come up";
        std::string const credentials = testbed("credentials");
        auto const lineEnd = credentials.find('\n');
        username = credentials.substr(0, lineEnd);
        password = credentials.substr(lineEnd + 1, credentials.size() - lineEnd - 2);
        // This thread, the session thread it starts and the openvpn child live in the client namespace.
        ownNamespace = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        int const client = open(("/run/netns/" + name + "-c").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(client, 0);
        ASSERT_EQ(setns(client, CLONE_NEWNET), 0);
        close(client);
        watcher = std::make_shared<SessionWatcher>();
        watcher = std::make_shared<SessionWatcher>();
        client_ = std::make_unique<OpenVPNClient>(
            watcher, nullptr, EngineSettings { "/usr/sbin/openvpn", folder + "/run" });
    }

    void TearDown() override
    {
        if (ownNamespace >= 0) {
            setns(ownNamespace, CLONE_NEWNET);
            close(ownNamespace);
        }
    }

    bool evaluate(
        std::string const& profile, std::string const& user, std::string const& pass, std::string* error = nullptr)
    {
        Config config;
        config.content = OpenVPNClient::parse_options(profile);
        config.guiVersion = "Lumatrel 2.21.0 (linux)";
        config.info = true;
        EvalConfig const evaluated = client_->eval_config(config);
        if (error) {
            *error = evaluated.message;
        }
        return !evaluated.error && !client_->provide_creds({ user, pass, true, true }).error;
    }

    // Neither the openvpn child's command line and environment nor any file holds them.
    void expectCredentialsOnlyInMemory()
    {
        std::istringstream pids(run("ip netns pids " + name + "-c"));
        int childrenSeen = 0;
        for (std::string pid; pids >> pid;) {
            std::string const commandLine = readFile("/proc/" + pid + "/cmdline");
            if (commandLine.find("--management-client") == std::string::npos) {
                continue;
            }
            ++childrenSeen;
            EXPECT_EQ(commandLine.find(password), std::string::npos);
            EXPECT_EQ(commandLine.find(username), std::string::npos);
            EXPECT_EQ(readFile("/proc/" + pid + "/environ"), "");
        }
        EXPECT_EQ(childrenSeen, 1);
        int status = 0;
        run("grep -rqF -- '" + username + "' " + folder + "/run", &status);
        EXPECT_NE(WEXITSTATUS(status), 0) << "the user name is in a file of the runtime folder";
    }

    static std::string readFile(std::string const& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }

    static std::string name;
    static std::string folder;
    static std::string skipReason;
    static int upStatus;
    int ownNamespace = -1;
    std::string username;
    std::string password;
    std::shared_ptr<SessionWatcher> watcher;
    std::unique_ptr<OpenVPNClient> client_;
};

std::string EngineEndToEnd::name;
std::string EngineEndToEnd::folder;
std::string EngineEndToEnd::skipReason;
int EngineEndToEnd::upStatus = -1;

TEST_P(EngineEndToEnd, carriesTrafficThroughTheTunnel)
{
    std::string const protocol = GetParam();
    ASSERT_TRUE(evaluate(testbed("profile " + folder + " " + protocol), username, password));
    Status status;
    std::thread session([&] { status = client_->connect(); });
    bool const connected = watcher->waitFor("CONNECTED");
    if (connected) {
        TransportStats const before = client_->transport_stats();
        int pingStatus = -1;
        run("ping -c 3 -i 0.2 -W 2 " + testbed("server-address " + protocol) + " >/dev/null 2>&1", &pingStatus);
        EXPECT_EQ(pingStatus, 0);
        // Byte counts arrive once a second; wait for the one that includes the pings.
        TransportStats after = client_->transport_stats();
        for (int i = 0; i < 50 && after.bytesIn <= before.bytesIn + 250; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            after = client_->transport_stats();
        }
        EXPECT_GT(after.bytesIn, before.bytesIn + 250);
        EXPECT_GT(after.bytesOut, before.bytesOut + 250);
        EXPECT_GE(after.lastPacketReceived, 0);
        expectCredentialsOnlyInMemory();
    }
    client_->stop();
    session.join();
    ASSERT_TRUE(connected);
    EXPECT_FALSE(status.error) << status.message;
    EXPECT_EQ(watcher->events.back(), "DISCONNECTED");
    EXPECT_EQ(std::count(watcher->events.begin(), watcher->events.end(), "DISCONNECTED"), 1);
    std::string const port = protocol == "udp" ? "1194" : "1195";
    std::string const expected
        = "Connecting to [10.199.77.1]:" + port + " (10.199.77.1) via " + (protocol == "udp" ? "UDPv4" : "TCPv4");
    EXPECT_NE(std::find(watcher->logs.begin(), watcher->logs.end(), expected), watcher->logs.end()) << expected;
}

INSTANTIATE_TEST_SUITE_P(Protocols, EngineEndToEnd, ::testing::Values("udp", "tcp"));

using EngineEndToEndRefusals = EngineEndToEnd;

TEST_P(EngineEndToEndRefusals, reportsAWrongPasswordAsAuthenticationFailure)
{
    ASSERT_TRUE(evaluate(testbed("profile " + folder + " " + GetParam()), username, "wrong password"));
    Status const status = client_->connect(); // ends by itself
    EXPECT_FALSE(status.error) << status.message;
    auto const failed = std::find(watcher->events.begin(), watcher->events.end(), "AUTH_FAILED");
    ASSERT_NE(failed, watcher->events.end());
    EXPECT_TRUE(watcher->errors[failed - watcher->events.begin()]);
    EXPECT_EQ(std::count(watcher->events.begin(), watcher->events.end(), "CONNECTED"), 0);
    EXPECT_EQ(watcher->events.back(), "DISCONNECTED");
}

TEST_P(EngineEndToEndRefusals, refusesAProfileThatRunsAScriptBeforeAnyProcessStarts)
{
    std::string const marker = folder + "/up-script-ran";
    std::string const profile
        = "script-security 2\nup \"/usr/bin/touch " + marker + "\"\n" + testbed("profile " + folder + " " + GetParam());
    std::string error;
    EXPECT_FALSE(evaluate(profile, username, password, &error));
    EXPECT_EQ(error, "script-security");
    EXPECT_TRUE(client_->connect().error); // nothing was accepted to run
    struct stat info;
    EXPECT_NE(stat(marker.c_str(), &info), 0);
    EXPECT_TRUE(watcher->events.empty());
}

// Block breakouts: lines at the start of <ca> that the program may read as its end, followed by directives
// that would write files as root. Whatever the validator accepts runs through the real program
// with the engine's own options; no smuggled file may appear either way.
TEST_P(EngineEndToEndRefusals, smuggledDirectivesNeverReachTheProgram)
{
    std::string const pidFile = folder + "/smuggled.pid";
    std::string const logFile = folder + "/smuggled.log";
    std::string const smuggled = "writepid " + pidFile + "\nlog-append " + logFile + "\n";
    std::vector<std::string> const insideCa = {
        "\v</ca>\n" + smuggled + "\v<ca>\n",
        "\f</ca>\n" + smuggled + "\f<ca>\n",
        " \v\t</ca>\n" + smuggled + " <ca>\n",
        "</ca>\v\n" + smuggled + "<ca>\n",
        "</ca> trailing words\n" + smuggled + "<ca>\n",
        "\v</ca>\n\fnobind\n\v<ca>\n",
        "\v\n \f \n\r\n",
        "\v \t\f\n",
    };
    std::string const profile = testbed("profile " + folder + " " + GetParam());
    std::size_t const caContent = profile.find("<ca>\n");
    ASSERT_NE(caContent, std::string::npos);
    std::size_t const afterTag = caContent + 5;
    int ran = 0;
    for (auto const& attempt : insideCa) {
        SCOPED_TRACE(::testing::PrintToString(attempt));
        watcher = std::make_shared<SessionWatcher>();
        client_ = std::make_unique<OpenVPNClient>(
            watcher, nullptr, EngineSettings { "/usr/sbin/openvpn", folder + "/run" });
        std::string error;
        std::string const hostile = profile.substr(0, afterTag) + attempt + profile.substr(afterTag);
        if (evaluate(hostile, username, password, &error)) {
            ++ran;
            std::thread session([&] { client_->connect(); });
            EXPECT_TRUE(watcher->waitFor("CONNECTED"));
            client_->stop();
            session.join();
        }
        struct stat info;
        EXPECT_NE(stat(pidFile.c_str(), &info), 0);
        EXPECT_NE(stat(logFile.c_str(), &info), 0);
    }
    EXPECT_GE(ran, 3); // the blank-line cases and the harmless breakout reached the program
}

INSTANTIATE_TEST_SUITE_P(Protocols, EngineEndToEndRefusals, ::testing::Values("udp"));

} // namespace
