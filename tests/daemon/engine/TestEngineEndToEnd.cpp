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

// Runs a shell command and returns everything it wrote to standard output. status receives
// pclose's raw wait status, which callers decode with WEXITSTATUS or compare with 0. If popen
// fails, the result is empty and status is left untouched.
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

// OPENVPN_TESTBED is the helper script's path, fixed at build time. The arguments are a subcommand
// (up, down, credentials, profile or server-address) followed by its operands.
std::string testbed(std::string const& arguments, int* status = nullptr)
{
    return run(std::string(OPENVPN_TESTBED) + " " + arguments, status);
}

// Receives the client's callbacks on the session thread and records them for the test thread.
// events and errors are filled together, so one index pairs each event name with its error flag.
class SessionWatcher : public IOpenVPNClientDelegate
{
public:
    // The third argument, the event's detail text, is not recorded.
    void openVPNNotification(bool isError, std::string const& name, std::string const&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(name);
        errors.push_back(isError);
        // Wakes any waitFor call so it can check for the new event.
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
        // The wait ends early on either the named event or DISCONNECTED, since a session that has
        // ended will never send the named one. The result is true only if the named event was
        // seen, so a timeout or a disconnect without it both return false.
        return changed.wait_for(lock, std::chrono::seconds(60), [&] {
            return std::find(events.begin(), events.end(), name) != events.end()
                || std::find(events.begin(), events.end(), "DISCONNECTED") != events.end();
        }) && std::find(events.begin(), events.end(), name) != events.end();
    }

    // Tests read these vectors without the lock only after the session thread has been joined or
    // connect has returned.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::vector<bool> errors;
    std::vector<std::string> logs;
};

class EngineEndToEnd : public ::testing::TestWithParam<std::string>
{
public:
    // Runs once for each suite that uses this fixture. Root is checked first, because creating
    // namespaces needs it. The process id in name keeps concurrent runs from colliding.
    static void SetUpTestSuite()
    {
        if (getuid() != 0) {
            skipReason = "needs root for network namespaces";
            return;
        }
        name = "lmte" + std::to_string(getpid());
        int status = 0;
        // Probe by creating and at once deleting a throwaway namespace; a nonzero status means
        // this machine refuses namespaces.
        run("ip netns add " + name + "-p && ip netns del " + name + "-p", &status);
        if (status != 0) {
            skipReason = "network namespaces cannot be made here";
            return;
        }
        // mkdtemp fills in the X's in pattern itself, and folder keeps a copy of the result.
        char pattern[] = "/tmp/lumatrel-engine-e2e-XXXXXX";
        folder = mkdtemp(pattern);
        // The status is only stored. SetUp checks it, so a testbed that fails to come up fails
        // each test rather than the suite setup.
        testbed("up " + name + " " + folder, &status);
        upStatus = status;
    }

    static void TearDownTestSuite()
    {
        // Runs only when setup reached the testbed: name is set only past the root check, and
        // skipReason stays empty only past the namespace probe.
        if (!name.empty() && skipReason.empty()) {
            testbed("down " + name + " " + folder);
        }
    }

protected:
    // Skips when the suite could not be set up. Otherwise it reads the credentials, moves this
    // thread into the client namespace and builds a fresh watcher and client for the test.
    void SetUp() override
    {
        if (!skipReason.empty()) {
            GTEST_SKIP() << skipReason;
        }
        ASSERT_EQ(upStatus, 0) << "the testbed did not come up";
        std::string const credentials = testbed("credentials");
        auto const lineEnd = credentials.find('\n');
        username = credentials.substr(0, lineEnd);
        // The credentials output is two lines: the user name, then the password. The final
        // character, the newline ending the output, is dropped from the password.
        password = credentials.substr(lineEnd + 1, credentials.size() - lineEnd - 2);
        // This thread, the session thread it starts and the openvpn child live in the client namespace.
        ownNamespace = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        // ip netns keeps each named namespace as a file under /run/netns; the client's has the
        // suffix -c.
        int const client = open(("/run/netns/" + name + "-c").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(client, 0);
        // setns moves only the calling thread. The session thread and the openvpn child start
        // later from it, so they inherit the client namespace.
        ASSERT_EQ(setns(client, CLONE_NEWNET), 0);
        close(client);
        watcher = std::make_shared<SessionWatcher>();
        watcher = std::make_shared<SessionWatcher>();
        // The client gets the openvpn binary to run and a runtime folder inside the test's
        // temporary folder.
        client_ = std::make_unique<OpenVPNClient>(
            watcher, nullptr, EngineSettings { "/usr/sbin/openvpn", folder + "/run" });
    }

    // gtest runs tests one after another on this thread, so it has to return to its own namespace
    // before the next SetUp joins the client one again.
    void TearDown() override
    {
        if (ownNamespace >= 0) {
            setns(ownNamespace, CLONE_NEWNET);
            close(ownNamespace);
        }
    }

    // Parses the profile, evaluates it, then gives the credentials. The && means provide_creds is
    // never called when evaluation fails. error receives the evaluation message whether or not
    // evaluation succeeded.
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
        // Only processes in the client namespace are listed. The engine's openvpn child is
        // recognised by --management-client on its command line.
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
            // An empty environment means nothing at all, credentials included, was handed to the
            // child that way.
            EXPECT_EQ(readFile("/proc/" + pid + "/environ"), "");
        }
        EXPECT_EQ(childrenSeen, 1);
        int status = 0;
        // grep -q exits 0 on a match and 1 on none, so any nonzero exit code means the user name
        // was found in no file.
        run("grep -rqF -- '" + username + "' " + folder + "/run", &status);
        EXPECT_NE(WEXITSTATUS(status), 0) << "the user name is in a file of the runtime folder";
    }

    // Reads the whole file as bytes. The /proc cmdline and environ files separate entries with NUL
    // bytes, which a text read would mangle.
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
// Starts at -1, not 0, so SetUp can tell that the testbed never reported success.
int EngineEndToEnd::upStatus = -1;

TEST_P(EngineEndToEnd, carriesTrafficThroughTheTunnel)
{
    std::string const protocol = GetParam();
    ASSERT_TRUE(evaluate(testbed("profile " + folder + " " + protocol), username, password));
    Status status;
    // connect blocks until the session ends, so it runs on its own thread while this one waits for
    // CONNECTED.
    std::thread session([&] { status = client_->connect(); });
    bool const connected = watcher->waitFor("CONNECTED");
    if (connected) {
        TransportStats const before = client_->transport_stats();
        int pingStatus = -1;
        // The server's tunnel address comes from the testbed. Three pings go out 0.2s apart, each
        // waiting at most 2s for a reply.
        run("ping -c 3 -i 0.2 -W 2 " + testbed("server-address " + protocol) + " >/dev/null 2>&1", &pingStatus);
        EXPECT_EQ(pingStatus, 0);
        // Byte counts arrive once a second; wait for the one that includes the pings.
        TransportStats after = client_->transport_stats();
        // Polls up to 50 times at 100ms, about five seconds, until more than 250 bytes beyond the
        // earlier count have come in.
        for (int i = 0; i < 50 && after.bytesIn <= before.bytesIn + 250; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            after = client_->transport_stats();
        }
        EXPECT_GT(after.bytesIn, before.bytesIn + 250);
        EXPECT_GT(after.bytesOut, before.bytesOut + 250);
        EXPECT_GE(after.lastPacketReceived, 0);
        expectCredentialsOnlyInMemory();
    }
    // The session is stopped and joined before the first ASSERT. A failed assertion therefore
    // never leaves a joinable thread, whose destruction would terminate the process.
    client_->stop();
    session.join();
    ASSERT_TRUE(connected);
    EXPECT_FALSE(status.error) << status.message;
    EXPECT_EQ(watcher->events.back(), "DISCONNECTED");
    // The session must end with one DISCONNECTED and nothing after it.
    EXPECT_EQ(std::count(watcher->events.begin(), watcher->events.end(), "DISCONNECTED"), 1);
    // The testbed serves UDP on 1194 and TCP on 1195. The expected line is the one the client
    // builds from openvpn's link line, naming the address twice and the transport.
    std::string const port = protocol == "udp" ? "1194" : "1195";
    std::string const expected
        = "Connecting to [10.199.77.1]:" + port + " (10.199.77.1) via " + (protocol == "udp" ? "UDPv4" : "TCPv4");
    EXPECT_NE(std::find(watcher->logs.begin(), watcher->logs.end(), expected), watcher->logs.end()) << expected;
}

INSTANTIATE_TEST_SUITE_P(Protocols, EngineEndToEnd, ::testing::Values("udp", "tcp"));

using EngineEndToEndRefusals = EngineEndToEnd;

// A wrong password must end in AUTH_FAILED flagged as an error. connect itself still returns
// without error, and no CONNECTED may come before the final DISCONNECTED.
TEST_P(EngineEndToEndRefusals, reportsAWrongPasswordAsAuthenticationFailure)
{
    ASSERT_TRUE(evaluate(testbed("profile " + folder + " " + GetParam()), username, "wrong password"));
    Status const status = client_->connect(); // ends by itself
    EXPECT_FALSE(status.error) << status.message;
    auto const failed = std::find(watcher->events.begin(), watcher->events.end(), "AUTH_FAILED");
    ASSERT_NE(failed, watcher->events.end());
    // The offset of AUTH_FAILED in events gives the matching error flag.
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
    // The evaluation error names the refused directive, up.
    EXPECT_EQ(error, "up");
    EXPECT_TRUE(client_->connect().error); // nothing was accepted to run
    struct stat info;
    // stat failing shows that the touch command in the up directive never ran.
    EXPECT_NE(stat(marker.c_str(), &info), 0);
    // Nothing reached the watcher, so no openvpn process was started.
    EXPECT_TRUE(watcher->events.empty());
}

// Block breakouts: lines at the start of <ca> that the program may read as its end, followed by directives
// that would write files as root. Whatever the validator accepts runs through the real program
// with the engine's own options; no smuggled file may appear either way.
TEST_P(EngineEndToEndRefusals, smuggledDirectivesNeverReachTheProgram)
{
    // If the program ever obeyed writepid or log-append, one of these two files would exist in the
    // test folder.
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
        // Blocks reopened by tags that only the program's word reader sees as tags: what follows
        // is a certificate's text to both, and the last block holds the real one.
        "</ca>\nignore-unknown-option <ca>\n'<ca>' # again\n" + smuggled + "</ca>\n<ca>\n",
        "</ca>\n--<ca>\v;\n" + smuggled + "</ca>\n\"<ca>\"\n",
    };
    std::string const profile = testbed("profile " + folder + " " + GetParam());
    std::size_t const caContent = profile.find("<ca>\n");
    ASSERT_NE(caContent, std::string::npos);
    // 5 is the length of "<ca>\n", so each attempt is inserted right at the start of the
    // certificate block's content.
    std::size_t const afterTag = caContent + 5;
    int ran = 0;
    for (auto const& attempt : insideCa) {
        SCOPED_TRACE(::testing::PrintToString(attempt));
        // A new watcher and client for each attempt, so events and state from one attempt never
        // mix with the next.
        watcher = std::make_shared<SessionWatcher>();
        client_ = std::make_unique<OpenVPNClient>(
            watcher, nullptr, EngineSettings { "/usr/sbin/openvpn", folder + "/run" });
        std::string error;
        std::string const hostile = profile.substr(0, afterTag) + attempt + profile.substr(afterTag);
        // An accepted profile must still connect. The file checks below run either way, so a
        // refused profile is checked too.
        if (evaluate(hostile, username, password, &error)) {
            ++ran;
            // The status from connect is not needed here; only the smuggled files matter.
            std::thread session([&] { client_->connect(); });
            EXPECT_TRUE(watcher->waitFor("CONNECTED"));
            client_->stop();
            session.join();
        }
        struct stat info;
        EXPECT_NE(stat(pidFile.c_str(), &info), 0);
        EXPECT_NE(stat(logFile.c_str(), &info), 0);
    }
    EXPECT_GE(ran, 5); // the blank-line cases, the harmless breakout and the reopened blocks reached the program
}

// Every option the table passes or drops, in one profile, connects through the real program. Left
// out, each because the program refuses it next to another option here or the test server cannot
// serve it: keepalive and ping-exit (next to ping and ping-restart), verify-hash (next to
// peer-fingerprint), mtu-test (next to the proxies' TCP connection blocks), ns-cert-type (the
// server's certificate has no Netscape type), tls-auth and tls-crypt-v2 (a profile holds one
// control channel key, and the server uses tls-crypt) and crl-verify (the test authority publishes
// no revocation list). The proxies stand in connection blocks of their own, which the program never
// reaches once the first one connects.
TEST_P(EngineEndToEndRefusals, connectsWithEveryPassedAndDroppedOption)
{
    // openssl prints a line such as "SHA256 Fingerprint=AB:CD...\n". The substring runs from just
    // after '=' to the last character before the newline. With '=' at 18 and the last digit at
    // 112, it starts at 19 and takes 94 characters.
    auto fingerprint = [](std::string const& certificate) {
        std::string const line = run("openssl x509 -noout -fingerprint -sha256 -in " + certificate);
        return line.substr(line.find('=') + 1, line.find_last_not_of("\n") - line.find('='));
    };
    // The device name goes to bind-dev, one of the options the test later expects to see dropped.
    std::string const device = name + "c";
    std::string profile = testbed("profile " + folder + " " + GetParam());
    std::size_t const remoteLine = profile.find("remote ");
    ASSERT_NE(remoteLine, std::string::npos);
    std::string const remote = profile.substr(remoteLine, profile.find('\n', remoteLine) - remoteLine);
    // The profile's own remote line is taken out, with its newline, and reused inside the first
    // connection block. The server is then named only there.
    profile.erase(remoteLine, remote.size() + 1);
    // The +6 covers "</ca>" and the newline after it. The copy is rewrapped in extra-certs tags,
    // so the same authority certificates are sent a second time under that option.
    std::string const ca = profile.substr(profile.find("<ca>"), profile.find("</ca>") + 6 - profile.find("<ca>"));
    std::string extraCerts = ca;
    extraCerts.replace(0, 4, "<extra-certs>").replace(extraCerts.find("</ca>"), 5, "</extra-certs>");

    // The first connection block reaches the real server over UDP. The two proxy blocks point at
    // port 9 and come after it, so a successful first block means the proxies are never tried.
    std::string const options = "<connection>\n" + remote
        + " udp\nconnect-retry 1 5\nconnect-retry-max 3\nconnect-timeout 10\nexplicit-exit-notify 1\nfloat\n"
          "nobind\nbind\nlocal 10.199.77.2\nlport 5000\ntun-mtu 1500\ntun-mtu-extra 32\nmssfix 1400\n"
          "mtu-disc maybe\nkey-direction 1\nfragment 1300\nproto udp\nport 1194\nrport 1194\n</connection>\n"
          "<connection>\nremote 10.199.77.1 9 tcp-client\nhttp-proxy 127.0.0.1 3128 auto\n"
          "http-proxy-option AGENT Lumatrel\nlink-mtu 1500\n</connection>\n"
          "<connection>\nremote 10.199.77.1 9 tcp-client\nsocks-proxy 127.0.0.1 1080\n</connection>\n"
          "proto-force udp\nport 1194\nrport 1194\nserver-poll-timeout 10\nremote-random\nremote-random-hostname\n"
          "http-proxy-retry\nhttp-proxy-timeout 5\nsocks-proxy-retry\ntls-client\npull\nsingle-session\ntls-exit\n"
          "mode p2p\npersist-tun\npersist-local-ip\npersist-remote-ip\nping 10\nping-restart 120\nping-timer-rem\n"
          "inactive 3600\nsession-timeout 3600\nhand-window 60\ntran-window 3600\ntls-timeout 2\nreneg-sec 3600\n"
          "reneg-bytes 100000000\nreneg-pkts 1000000\ndisable-occ\ncompat-mode 2.6.0\nauth-nocache\n"
          "auth-retry interact\nauth-token abc\nauth-token-user dXNlcg==\npush-peer-info\necho hello\npeer-id 3\n"
          "key-derivation tls-ekm\nprotocol-flags cc-exit\npush-continuation 1\npeer-fingerprint "
        + fingerprint(folder + "/server.crt")
        + "\ncipher AES-256-GCM\ndata-ciphers-fallback AES-256-GCM\nncp-ciphers AES-256-GCM:AES-128-GCM\n"
          "ncp-disable\nauth SHA256\ntls-version-min 1.2 or-highest\ntls-version-max 1.3\n"
          "tls-cipher DEFAULT:@SECLEVEL=1\n"
          "tls-ciphersuites TLS_AES_256_GCM_SHA384:TLS_AES_128_GCM_SHA256:TLS_CHACHA20_POLY1305_SHA256\n"
          "tls-groups X25519:P-256:P-384\necdh-curve prime256v1\ntls-cert-profile legacy\nremote-cert-ku\n"
          "remote-cert-eku \"TLS Web Server Authentication\"\nverify-x509-name lumatrel-test-server name\n"
          "replay-window 128 30\nmute-replay-warnings\nuse-prediction-resistance\nx509-track CN\n"
          "keying-material-exporter EXPORTER-test 16\ncomp-lzo no\ncomp-noadapt\ncompress stub-v2\n"
          "allow-compression asym\nsndbuf 393216\nrcvbuf 393216\nfast-io\ntxqueuelen 1000\n"
          "tcp-nodelay\nsocket-flags TCP_NODELAY\ntcp-queue-limit 64\nmax-packet-size 1400\npasstos\nmark 42\n"
          "bind-dev "
        + device
        + "\nshaper 1000000\nbcast-buffers 256\ndev-type tun\nlladdr 00:11:22:33:44:55\n"
          "ifconfig 10.199.80.99 255.255.255.0\nifconfig-ipv6 fd00::2/64 fd00::1\nifconfig-noexec\nifconfig-nowarn\n"
          "topology subnet\nroute 10.199.90.0 255.255.255.0\nroute-ipv6 fd01::/64\nroute-gateway 10.199.80.1\n"
          "route-ipv6-gateway fd00::1\nroute-metric 10\nroute-delay 0\nroute-noexec\nroute-nopull\n"
          "redirect-gateway def1\nredirect-private local\nallow-recursive-routing\nallow-pull-fqdn\n"
          "pull-filter ignore dhcp-option\nblock-ipv6\ndhcp-option DNS 10.199.80.1\n"
          "client-nat snat 10.199.90.0 255.255.255.0 192.168.77.0\nup-delay\n"
          "dns server 1 address 10.199.80.1\ntun-ipv6\nmax-routes 100\nroute-method exe\ntun-max-mtu 1600\n"
          "block-outside-dns\nregister-dns\ndhcp-release\ndhcp-renew\ndhcp-pre-release\n"
          "ip-win32 dynamic 0 86400\ntap-sleep 1\nwindows-driver wintun\nallow-nonadmin\nwin-sys env\n"
          "pause-exit\nservice exitevent 0\ncryptoapicert \"SUBJ:Test\"\nkeysize 256\nkey-method 2\nno-iv\n"
          "prng sha1 16\ncompat-names\nno-name-remapping\nmtu-dynamic\nverb 4\nmute 20\nerrors-to-stderr\n"
          "machine-readable-output\nsuppress-timestamps\nstatus-version 2\ndisable-dco\nscript-security 2\n"
          "nice 5\nremap-usr1 SIGHUP\nmlock\ngremlin 1\nsetenv FRIENDLY_NAME \"Test server\"\n"
          "setenv-safe NAME value\nignore-unknown-option future-option\nfuture-option 1\n"
          "setenv opt block-outside-dns\nup-restart\ndown-pre\n"
        + extraCerts + "\n";
    profile += options;

    std::string error;
    // Evaluation must accept the whole profile; on failure the message shows which option was
    // refused.
    ASSERT_TRUE(evaluate(profile, username, password, &error)) << error;
    Status status;
    std::thread session([&] { status = client_->connect(); });
    bool const connected = watcher->waitFor("CONNECTED");
    // Stopped and joined before any expectation, whether or not CONNECTED arrived.
    client_->stop();
    session.join();
    std::string log;
    for (auto const& line : watcher->logs) {
        log += line + "\n";
    }
    EXPECT_TRUE(connected) << log;
    // These four options must be reported as dropped in the client's log, not passed to the
    // program.
    EXPECT_NE(log.find("Profile option dropped: gremlin\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Profile option dropped: future-option\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Profile option dropped: mark\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Profile option dropped: bind-dev\n"), std::string::npos) << log;
}

// Only UDP is run here: the combined profile's first connection block is written for UDP.
INSTANTIATE_TEST_SUITE_P(Protocols, EngineEndToEndRefusals, ::testing::Values("udp"));

} // namespace
