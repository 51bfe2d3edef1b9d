// The built lumatreld end to end: a real openvpn server in network namespaces, the service in the
// client namespace, and a client on the real client endpoint talking through the service socket.
#include "LumatreldTestFixture.h"
#include "ProgramCopyForAnyUser.h"
#include "ServerManagement.h"
#include "SignalWhileRunning.h"

#include <LumatrelBuildSettings.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// The service must report within the statistics period plus a margin.
constexpr int statisticsTimeoutMs = 12000;

int runProgram(QString const& program, QStringList const& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Checks about the program's own switches need neither root nor a testbed.
TEST(LumatreldProgramTest, TestSwitchesEndAtOnceAndCreateNothing)
{
    QString const suffix = QStringLiteral("-noop-%1").arg(::getpid());
    for (QStringList const& arguments : QList<QStringList> { { QStringLiteral("--noop") },
             { QStringLiteral("--socket-suffix=") + suffix, QStringLiteral("--noop") },
             { QStringLiteral("--install"), QStringLiteral("--noop") }, { QStringLiteral("--gtest_list_tests") },
             { QStringLiteral("--stop"), QStringLiteral("--list_content") } }) {
        SCOPED_TRACE(qPrintable(arguments.join(QLatin1Char(' '))));
        QProcess service;
        service.setWorkingDirectory(QDir::tempPath());
        service.start(QStringLiteral(LUMATRELD_PROGRAM), arguments);
        ASSERT_TRUE(service.waitForFinished(30000));
        EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(service.exitCode(), 0);
        // Nothing was logged (every log line is echoed) and no socket was made.
        EXPECT_TRUE(service.readAll().isEmpty());
        EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/com.lumatrel.lumatreld") + suffix));
    }
}

TEST(LumatreldProgramTest, ExitCodeOfTheControlSwitches)
{
    // Unknown switches end with 1 before anything runs; a refused stop or uninstall (here: not root)
    // still ends with 0.
    EXPECT_EQ(runProgram(QStringLiteral(LUMATRELD_PROGRAM), { QStringLiteral("--stopx") }), 1);
    EXPECT_EQ(runProgram(QStringLiteral(LUMATRELD_PROGRAM), { QStringLiteral("--STOP") }), 1);
    if (::geteuid() != 0 || !QFile::exists(QStringLiteral("/usr/bin/setpriv"))) {
        GTEST_SKIP() << "needs root to drop to another user";
    }
    ProgramCopyForAnyUser const program(QStringLiteral(LUMATRELD_PROGRAM));
    ASSERT_FALSE(program.path().isEmpty());
    QStringList const asNobody { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
        QStringLiteral("--clear-groups"), program.path() };
    EXPECT_EQ(runProgram(QStringLiteral("/usr/bin/setpriv"), asNobody + QStringList { QStringLiteral("--stop") }), 0);
    EXPECT_EQ(
        runProgram(QStringLiteral("/usr/bin/setpriv"), asNobody + QStringList { QStringLiteral("--uninstall") }), 0);
    EXPECT_EQ(runProgram(QStringLiteral("/usr/bin/setpriv"), asNobody + QStringList { QStringLiteral("--start") }), 1);
    EXPECT_EQ(
        runProgram(QStringLiteral("/usr/bin/setpriv"), asNobody + QStringList { QStringLiteral("--install") }), 1);
}

// A service that cannot listen must not look healthy: it exits with 1, so systemd restarts it. Here
// /tmp is read-only in a private mount namespace, so neither listening nor freeing the path works.
TEST(LumatreldProgramTest, ExitsWithOneWhenItCannotListen)
{
    if (::geteuid() != 0 || !QFile::exists(QStringLiteral("/usr/bin/unshare"))) {
        GTEST_SKIP() << "needs root for a private mount namespace";
    }
    QProcess service;
    service.start(QStringLiteral("/usr/bin/unshare"),
        { QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
            QStringLiteral("-c"),
            QStringLiteral("mount -t tmpfs lumatrel-test-logs /var/log && mount -t tmpfs lumatrel-test-run /run"
                           " && mount --bind -o ro /tmp /tmp && exec \"$0\" --socket-suffix=-readonly-%1")
                .arg(::getpid()),
            QStringLiteral(LUMATRELD_PROGRAM) });
    ASSERT_TRUE(service.waitForFinished(30000));
    QString const output = QString::fromUtf8(service.readAll());
    EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.exitCode(), 1) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("Cannot listen on the service socket"))) << qPrintable(output);
}

// The service's logs name its users' servers and addresses. A log folder that something else made
// first with wider modes (a desktop program run as root) is brought back to 0700, and the files are
// 0600. Here /var/log and /run are empty and private, in a mount namespace of the test's own.
TEST(LumatreldProgramTest, BringsAWiderLogFolderBackToTheOwnerOnly)
{
    if (::geteuid() != 0 || !QFile::exists(QStringLiteral("/usr/bin/unshare"))) {
        GTEST_SKIP() << "needs root for a private mount namespace";
    }
    QProcess service;
    service.setProcessChannelMode(QProcess::MergedChannels);
    service.start(QStringLiteral("/usr/bin/unshare"),
        { QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
            QStringLiteral("-c"),
            QStringLiteral("set -e; mount -t tmpfs lumatrel-test-logs /var/log; mount -t tmpfs lumatrel-test-run /run;"
                           " mkdir -m 0755 /var/log/Lumatrel; \"$0\" --socket-suffix=-log-modes-%1 >/dev/null &"
                           " service=$!; tries=0;"
                           " until ls /var/log/Lumatrel/lumatreld.*.log >/dev/null 2>&1 || [ $tries -ge 300 ];"
                           " do tries=$((tries + 1)); sleep 0.1; done;"
                           " stat -c '%a %n' /var/log/Lumatrel /var/log/Lumatrel/*; kill -TERM $service;"
                           " wait $service")
                .arg(::getpid()),
            QStringLiteral(LUMATRELD_PROGRAM) });
    ASSERT_TRUE(service.waitForFinished(60000));
    QStringList const modes = QString::fromUtf8(service.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(service.exitCode(), 0) << qPrintable(modes.join(QLatin1Char('\n')));
    ASSERT_EQ(modes.size(), 2) << qPrintable(modes.join(QLatin1Char('\n')));
    EXPECT_EQ(modes.at(0).toStdString(), "700 /var/log/Lumatrel");
    EXPECT_TRUE(modes.at(1).startsWith(QStringLiteral("600 /var/log/Lumatrel/lumatreld."))) << qPrintable(modes.at(1));
}

class LumatreldServiceTest : public LumatreldTestFixture
{
protected:
    static void SetUpTestSuite() { setUpTestbed(QStringLiteral("svc")); }
};

TEST_F(LumatreldServiceTest, SessionConnectsReportsTrafficAndDisconnects)
{
    startService();
    Client& client = connectedClient();
    NotificationTrace& trace = *client.trace;
    client.endpoint->sendConnect(configuration(QStringLiteral("uid-1"), s_testbed->profile()));

    EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_CONNECTING"), sessionTimeoutMs).isEmpty());
    EXPECT_EQ(trace.waitFor(QStringLiteral("VPN_INFORMATION"), sessionTimeoutMs),
        QStringLiteral("VPN_INFORMATION uid=uid-1 server_ip_address=%1").arg(OpenVPNTestbed::serverLinkAddress()));
    ASSERT_FALSE(trace.waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs).isEmpty())
        << qPrintable(trace.lines().join('\n'));
    EXPECT_EQ(m_service->openvpnChildren().size(), 1);
    EXPECT_TRUE(hasTunnelDevice());

    // An idle report first, then the reports while a ping runs through the tunnel.
    int const connectedAt = trace.lines().size();
    QString const idle = trace.waitFor(QStringLiteral("VPN_STATISTICS"), statisticsTimeoutMs, connectedAt);
    ASSERT_FALSE(idle.isEmpty());
    QProcess ping;
    ping.start(QStringLiteral("nsenter"),
        { s_testbed->clientNamespaceOption(), QStringLiteral("ping"), QStringLiteral("-q"), QStringLiteral("-i"),
            QStringLiteral("0.2"), QStringLiteral("-s"), QStringLiteral("1000"), QStringLiteral("-w"),
            QStringLiteral("12"), s_testbed->serverTunnelAddress() });
    int const pingFrom = trace.lines().indexOf(idle) + 1;
    QString const busy = trace.waitFor(QStringLiteral("VPN_STATISTICS"), statisticsTimeoutMs, pingFrom);
    ASSERT_FALSE(busy.isEmpty());
    ping.kill();
    ping.waitForFinished();
    auto deltas = [](QString const& line) {
        QStringList const parts = line.split(QLatin1Char(' '));
        return std::make_pair(parts.at(1).section(QLatin1Char('='), 1).toULongLong(),
            parts.at(2).section(QLatin1Char('='), 1).toULongLong());
    };
    // At five pings a second of 1000 bytes each way, a period carries well over 10 kB.
    EXPECT_GT(deltas(busy).first, deltas(idle).first + 10000) << qPrintable(idle + " / " + busy);
    EXPECT_GT(deltas(busy).second, deltas(idle).second + 10000) << qPrintable(idle + " / " + busy);

    int const beforeDisconnect = trace.lines().size();
    client.endpoint->sendDisconnect();
    EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_DISCONNECTING"), sessionTimeoutMs, beforeDisconnect).isEmpty());
    EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_DISCONNECTED"), sessionTimeoutMs, beforeDisconnect).isEmpty());
    EXPECT_TRUE(waitUntilSessionGone());
}

// The desktop program runs as an ordinary user: the service socket admits one, greets it and runs
// its session.
TEST_F(LumatreldServiceTest, AnUnprivilegedClientIsGreetedAndRunsASession)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/setpriv"))) {
        GTEST_SKIP() << "needs setpriv to drop to another user";
    }
    startService();
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    QFile::setPermissions(
        files.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    auto writeReadable = [&](QString const& name, QString const& text) {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        return file.fileName();
    };
    QString const profile = writeReadable(QStringLiteral("profile.ovpn"), s_testbed->profile());
    QString const credentials = writeReadable(
        QStringLiteral("credentials"), s_testbed->username() + QLatin1Char('\n') + s_testbed->password() + '\n');

    ProgramCopyForAnyUser const program(QStringLiteral(LUMATREL_SERVICE_CLIENT));
    ASSERT_FALSE(program.path().isEmpty());
    QProcess client;
    client.start(QStringLiteral("/usr/bin/setpriv"),
        { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
            program.path(), QStringLiteral("--socket-suffix"), s_suffix, QStringLiteral("--profile"), profile,
            QStringLiteral("--credentials"), credentials, QStringLiteral("--hold"), QStringLiteral("1"),
            QStringLiteral("--timeout"), QStringLiteral("60") });
    ASSERT_TRUE(client.waitForFinished(90000));
    QString const output = QString::fromUtf8(client.readAllStandardOutput());
    EXPECT_EQ(client.exitCode(), 0) << qPrintable(output + client.readAllStandardError());
    EXPECT_TRUE(output.contains(QStringLiteral("] READY"))) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("] VPN_CONNECTED\n"))) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("] VPN_DISCONNECTED\n"))) << qPrintable(output);
    EXPECT_TRUE(waitUntilSessionGone());
}

TEST_F(LumatreldServiceTest, RefusedCredentialsAndForbiddenProfilesAreErrors)
{
    startService();
    Client& client = connectedClient();
    NotificationTrace& trace = *client.trace;
    client.endpoint->sendConnect(
        configuration(QStringLiteral("uid-wrong"), s_testbed->profile(), std::string("wrong password")));
    EXPECT_EQ(trace.waitFor(QStringLiteral("VPN_ERROR"), sessionTimeoutMs),
        QStringLiteral("VPN_ERROR Cannot validate the credentials is_auth_error=true"))
        << qPrintable(trace.lines().join('\n'));
    EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_DISCONNECTED"), sessionTimeoutMs).isEmpty());
    EXPECT_TRUE(waitUntilSessionGone());

    // A profile that asks to run a command as root is refused before anything starts.
    QString const marker = s_testbed->folder() + QStringLiteral("/script-ran");
    int const before = trace.lines().size();
    client.endpoint->sendConnect(configuration(QStringLiteral("uid-script"),
        s_testbed->profile() + QStringLiteral("script-security 2\nup \"/usr/bin/touch %1\"\n").arg(marker)));
    EXPECT_EQ(trace.waitFor(QStringLiteral("VPN_ERROR"), sessionTimeoutMs, before),
        QStringLiteral("VPN_ERROR Cannot validate the configuration is_auth_error=false"));
    QTest::qWait(1000);
    EXPECT_TRUE(m_service->openvpnChildren().isEmpty());
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(LumatreldServiceTest, SecondClientIsForbiddenAndClosingTheClientEndsTheSession)
{
    startService();
    Client& first = connectedClient();
    first.endpoint->sendConnect(configuration(QStringLiteral("uid-1"), s_testbed->profile()));
    ASSERT_FALSE(first.trace->waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs).isEmpty());

    Client& second = addClient();
    EXPECT_FALSE(second.trace->waitFor(QStringLiteral("FORBIDDEN"), sessionTimeoutMs).isEmpty());
    EXPECT_TRUE(second.trace->linesOf(QStringLiteral("READY")).isEmpty());
    EXPECT_EQ(m_service->openvpnChildren().size(), 1) << "the first client's session goes on";

    m_clients.clear();
    EXPECT_TRUE(waitUntilSessionGone());
    Client& third = connectedClient();
    EXPECT_EQ(third.trace->lines().size(), 1);
}

TEST_F(LumatreldServiceTest, SecondConnectReplacesTheRunningSession)
{
    startService();
    Client& client = connectedClient();
    NotificationTrace& trace = *client.trace;
    client.endpoint->sendConnect(configuration(QStringLiteral("uid-a"), s_testbed->profile()));
    ASSERT_FALSE(trace.waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs).isEmpty());
    QList<qint64> const firstChild = m_service->openvpnChildren();
    ASSERT_EQ(firstChild.size(), 1);

    client.endpoint->sendConnect(configuration(QStringLiteral("uid-b"), s_testbed->profile(QStringLiteral("tcp"))));
    int const replacedAt = trace.lines().indexOf(
        trace.waitFor(QStringLiteral("VPN_INFORMATION uid=uid-b"), sessionTimeoutMs, trace.lines().size()));
    ASSERT_GE(replacedAt, 0) << qPrintable(trace.lines().join('\n'));
    ASSERT_FALSE(trace.waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs, replacedAt).isEmpty());
    QList<qint64> const secondChild = m_service->openvpnChildren();
    ASSERT_EQ(secondChild.size(), 1);
    EXPECT_NE(secondChild, firstChild);

    int const beforeDisconnect = trace.lines().size();
    client.endpoint->sendDisconnect();
    EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_DISCONNECTED"), sessionTimeoutMs, beforeDisconnect).isEmpty());
    EXPECT_TRUE(waitUntilSessionGone());
}

TEST_F(LumatreldServiceTest, LogoutEndsTheSessionAndDeletesTheLogs)
{
    startService();
    Client& client = connectedClient();
    NotificationTrace& trace = *client.trace;
    client.endpoint->sendConnect(configuration(QStringLiteral("uid-1"), s_testbed->profile()));
    ASSERT_FALSE(trace.waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs).isEmpty());
    ASSERT_TRUE(m_service->logText().contains(QStringLiteral("[SVC] Initialized")));

    int const beforeLogout = trace.lines().size();
    client.endpoint->sendLogout();
    EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_DISCONNECTED"), sessionTimeoutMs, beforeLogout).isEmpty());
    EXPECT_TRUE(waitUntilSessionGone());
    // Later lines start a fresh file; nothing from before the logout is left.
    EXPECT_FALSE(m_service->logText().contains(QStringLiteral("[SVC] Initialized")));
}

TEST_F(LumatreldServiceTest, TerminationMidSessionLeavesNoChild)
{
    startService();
    Client& client = connectedClient();
    client.endpoint->sendConnect(configuration(QStringLiteral("uid-1"), s_testbed->profile()));
    ASSERT_FALSE(client.trace->waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs).isEmpty());
    QList<qint64> const children = m_service->openvpnChildren();
    ASSERT_EQ(children.size(), 1);

    EXPECT_EQ(m_service->terminate(), 0);
    m_service.reset();
    EXPECT_FALSE(QDir(QStringLiteral("/proc/%1").arg(children.first())).exists());
    int exitCode = -1;
    EXPECT_TRUE(
        s_testbed->runInClient({ QStringLiteral("ip"), QStringLiteral("-o"), QStringLiteral("link") }, &exitCode)
            .indexOf(QStringLiteral("tun"))
        < 0);
}

TEST_F(LumatreldServiceTest, ASessionThatWillNotEndIsReplacedWithinTheStopBound)
{
    startService();
    Client& client = connectedClient();
    NotificationTrace& trace = *client.trace;
    client.endpoint->sendConnect(configuration(QStringLiteral("uid-a"), s_testbed->profile()));
    ASSERT_FALSE(trace.waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs).isEmpty());
    QList<qint64> const stuck = m_service->openvpnChildren();
    ASSERT_EQ(stuck.size(), 1);
    // A stopped child ignores the polite end of its session; the engine's stop bound must kill it.
    ::kill(static_cast<pid_t>(stuck.first()), SIGSTOP);

    client.endpoint->sendConnect(configuration(QStringLiteral("uid-b"), s_testbed->profile()));
    int const replacedAt = trace.lines().indexOf(
        trace.waitFor(QStringLiteral("VPN_INFORMATION uid=uid-b"), sessionTimeoutMs, trace.lines().size()));
    ASSERT_GE(replacedAt, 0) << qPrintable(trace.lines().join('\n'));
    EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs, replacedAt).isEmpty());
    // The stuck child is killed once the stop bound has passed, whichever thread waits for it.
    QDeadlineTimer deadline(sessionTimeoutMs);
    while (QDir(QStringLiteral("/proc/%1").arg(stuck.first())).exists() && !deadline.hasExpired()) {
        QTest::qWait(100);
    }
    EXPECT_FALSE(QDir(QStringLiteral("/proc/%1").arg(stuck.first())).exists());
    EXPECT_EQ(m_service->openvpnChildren().size(), 1);
    // And the service still answers.
    int const beforeLogin = trace.lines().size();
    client.endpoint->sendLogin();
    EXPECT_FALSE(trace.waitFor(QStringLiteral("READY"), sessionTimeoutMs, beforeLogin).isEmpty());
}

TEST_F(LumatreldServiceTest, SocketSuffixMustBeAPlainWord)
{
    ServiceProcess service(s_testbed->clientNamespace(), QStringLiteral("/../x"), QStringLiteral("C.UTF-8"));
    EXPECT_EQ(service.waitForExit(), 1) << qPrintable(service.output());
    EXPECT_FALSE(service.output().contains(QStringLiteral("Initialized")));
}

TEST_F(LumatreldServiceTest, TextsFollowTheSystemLanguage)
{
    struct Row
    {
        QString language;
        QString credentialsError;
        QString invalidRecordError;
    };
    for (Row const& row : { Row { QStringLiteral("ru_RU.UTF-8"), QStringLiteral("Ошибка проверки учётных данных"),
                                QStringLiteral("Нет выбранной VPN конфигурации") },
             Row { QStringLiteral("en_US.UTF-8"), QStringLiteral("Cannot validate the credentials"),
                 QStringLiteral("There is no active VPN configuration") },
             Row { QStringLiteral("de_DE.UTF-8"), QStringLiteral("Cannot validate the credentials"),
                 QStringLiteral("There is no active VPN configuration") } }) {
        SCOPED_TRACE(qPrintable(row.language));
        startService(row.language);
        Client& client = connectedClient();
        // A record without a uid is refused by the endpoint itself, before any session.
        client.endpoint->sendConnect(OpenVPNConfigurationModel("", "No uid", "client", std::nullopt, std::nullopt));
        EXPECT_EQ(client.trace->waitFor(QStringLiteral("VPN_ERROR"), sessionTimeoutMs),
            QStringLiteral("VPN_ERROR %1 is_auth_error=false").arg(row.invalidRecordError));
        int const sessionStart = client.trace->lines().size();
        client.endpoint->sendConnect(
            configuration(QStringLiteral("uid-1"), s_testbed->profile(), std::string("wrong password")));
        EXPECT_EQ(client.trace->waitFor(QStringLiteral("VPN_ERROR"), sessionTimeoutMs, sessionStart),
            QStringLiteral("VPN_ERROR %1 is_auth_error=true").arg(row.credentialsError));
        EXPECT_FALSE(client.trace->waitFor(QStringLiteral("VPN_DISCONNECTED"), sessionTimeoutMs).isEmpty());
        m_clients.clear();
        EXPECT_EQ(m_service->terminate(), 0);
        m_service.reset();
    }
}

// A hostile VPN server, one misbehaviour a row, each against a test server of its own. Whatever the
// server does, the desktop hears only the server's real address, a refusal that openvpn itself
// retries is no credentials error, no line floods the log (a flood of the session's lines leaves
// at most the bound of them in a second, and the count of the others), and the session ends within
// the service's own stop bound without leaving a route behind. The client side has a default route
// through the link, as a real machine has one, so a pushed redirect-gateway adds the host route to
// the server.
struct ServerBehaviour
{
    char const* title;
    // Further server directives; %1 stands for the row's folder of server scripts.
    QString serverLines = {};
    QString serverSubject = {};
    // Server scripts: file name and text, written to the row's folder before the server starts.
    QList<QPair<QString, QString>> scripts = {};
    // The error the desktop hears; empty when the session connects.
    QString error = {};
    // What happens while connected, before the desktop disconnects.
    std::function<void(NotificationTrace&, OpenVPNTestbed&)> whileConnected = {};
    // The session's lines come faster than the log keeps them: the log says how many it left out.
    bool floodsTheLog = false;
};

void PrintTo(ServerBehaviour const& row, std::ostream* out)
{
    *out << row.title;
}

class LumatreldHostileServerTest : public LumatreldTestFixture, public ::testing::WithParamInterface<ServerBehaviour>
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root and network namespaces";
        }
        s_suffix = QStringLiteral("-hst-%1").arg(::getpid());
    }

    void TearDown() override
    {
        LumatreldTestFixture::TearDown();
        delete s_testbed;
        s_testbed = nullptr;
    }

    // A line of the service's log said more often than this came from a flood that neither openvpn's
    // mute nor the log's own bound held back.
    static constexpr int mostRepeatsOfALine = LUMATREL_SESSION_LOG_LINES_BURST;

    static int mostRepeatedLineCount(QString const& log)
    {
        QHash<QString, int> counts;
        int most = 0;
        for (QString const& line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            most = std::max(most, ++counts[line.mid(9)]); // without its time
        }
        return most;
    }

    // The most lines of the session's own words (openvpn's lines and messages) that one second of
    // the log's time stamps holds.
    static int mostSessionLinesInASecond(QString const& log)
    {
        QHash<QString, int> counts;
        int most = 0;
        for (QString const& line : log.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QStringRef const category = line.midRef(9);
            if (category.startsWith(QStringLiteral("[VPN INFO] "))
                || category.startsWith(QStringLiteral("[VPN MESSAGE] "))) {
                most = std::max(most, ++counts[line.left(8)]);
            }
        }
        return most;
    }

    QString clientRoutes() const
    {
        return s_testbed->runInClient({ QStringLiteral("ip"), QStringLiteral("-4"), QStringLiteral("route") });
    }
};

TEST_P(LumatreldHostileServerTest, TheServerCannotMisleadTheDesktopOrOutlastTheSession)
{
    ServerBehaviour const& row = GetParam();
    QTemporaryDir scripts(QStringLiteral("/tmp/lumatrel-hostile-XXXXXX"));
    ASSERT_TRUE(scripts.isValid());
    for (auto const& script : row.scripts) {
        QFile file(scripts.filePath(script.first));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script.second.toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString const lines
        = row.serverLines.contains(QStringLiteral("%1")) ? row.serverLines.arg(scripts.path()) : row.serverLines;
    s_testbed = new OpenVPNTestbed(QStringLiteral("hst%1").arg(::getpid()), lines, row.serverSubject);
    ASSERT_TRUE(s_testbed->isUp());
    int routeAdded = -1;
    s_testbed->runInClient({ QStringLiteral("ip"), QStringLiteral("route"), QStringLiteral("add"),
                               QStringLiteral("default"), QStringLiteral("via"), OpenVPNTestbed::serverLinkAddress() },
        &routeAdded);
    ASSERT_EQ(routeAdded, 0);
    QString const routesBefore = clientRoutes();

    startService();
    Client& client = connectedClient();
    NotificationTrace& trace = *client.trace;
    client.endpoint->sendConnect(configuration(QStringLiteral("uid-h"), s_testbed->profile()));
    QString const outcome = row.error.isEmpty() ? QStringLiteral("VPN_CONNECTED") : QStringLiteral("VPN_ERROR");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !trace.linesOf(QStringLiteral("VPN_CONNECTED")).isEmpty()
                || !trace.linesOf(QStringLiteral("VPN_ERROR")).isEmpty();
        },
        sessionTimeoutMs));
    ASSERT_FALSE(trace.linesOf(outcome).isEmpty()) << qPrintable(trace.lines().join('\n'));
    if (row.error.isEmpty()) {
        if (row.whileConnected) {
            row.whileConnected(trace, *s_testbed);
        }
        int const beforeDisconnect = trace.lines().size();
        client.endpoint->sendDisconnect();
        EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_DISCONNECTED"), sessionTimeoutMs, beforeDisconnect).isEmpty());
        EXPECT_TRUE(trace.linesOf(QStringLiteral("VPN_ERROR")).isEmpty()) << qPrintable(trace.lines().join('\n'));
    } else {
        EXPECT_EQ(
            trace.linesOf(QStringLiteral("VPN_ERROR")).first().toStdString(), "VPN_ERROR " + row.error.toStdString());
        EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_DISCONNECTED"), sessionTimeoutMs).isEmpty());
    }
    EXPECT_TRUE(waitUntilSessionGone());

    QStringList const addresses = trace.linesOf(QStringLiteral("VPN_INFORMATION"));
    EXPECT_FALSE(addresses.isEmpty());
    for (QString const& address : addresses) {
        EXPECT_EQ(address.toStdString(),
            "VPN_INFORMATION uid=uid-h server_ip_address=" + OpenVPNTestbed::serverLinkAddress().toStdString());
    }
    EXPECT_EQ(clientRoutes().toStdString(), routesBefore.toStdString());
    QString const log = m_service->logText();
    EXPECT_LE(mostRepeatedLineCount(log), mostRepeatsOfALine);
    // A second of the time stamps may hold the bound's burst and what two of its seconds refill:
    // the stamp is taken a moment after the bound has let the line in.
    EXPECT_LE(
        mostSessionLinesInASecond(log), LUMATREL_SESSION_LOG_LINES_BURST + 2 * LUMATREL_SESSION_LOG_LINES_PER_SECOND);
    EXPECT_EQ(log.contains(QStringLiteral(" of the session's lines were left out of the log")), row.floodsTheLog);
    // The line that tells what the session came to is never among those left out.
    if (row.error.isEmpty()) {
        EXPECT_TRUE(log.contains(QStringLiteral("Initialization Sequence Completed")));
    }
}

// A company network's server pushes a route for each of its networks: openvpn logs a line for each,
// all within a moment of the connect.
QString manyRoutes(int count)
{
    QStringList lines;
    for (int route = 0; route < count; ++route) {
        lines << QStringLiteral("push \"route 10.%1.%2.0 255.255.255.0\"").arg(200 + route / 250).arg(route % 250);
    }
    return lines.join(QLatin1Char('\n'));
}

// Words that the server chooses and that read like the engine's own connecting line.
QString const connectingLookAlike = QStringLiteral("Connecting to [vpn.example]:443 (6.6.6.6) via UDPv4");

// Sends datagrams from the server's address and port to the session's own port, then waits for a
// ping through the tunnel: openvpn reads its socket in order, so it has read them all. Datagrams of
// one kind make one kind of line, which openvpn mutes after a few; changing kinds make a line each.
void floodFromTheServer(OpenVPNTestbed& testbed, int count, bool changingKinds = false)
{
    QString const sockets = testbed.runInClient({ QStringLiteral("ss"), QStringLiteral("-Huanp") });
    QRegularExpressionMatch const own
        = QRegularExpression(QStringLiteral(R"(:(\d+)\s+\S+\s+users:\(\("openvpn")")).match(sockets);
    ASSERT_TRUE(own.hasMatch()) << qPrintable(sockets);
    QString const program = QStringLiteral(R"(
import os, socket, struct, sys, time
source, target, port, count = "%1", "%2", int(sys.argv[1]), int(sys.argv[2])
changing = sys.argv[3] == "changing"
raw = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
for number in range(count):
    # An opcode openvpn does not know, each time the same; or by turns that, a control packet and a
    # data packet whose bytes are random, as any datagram from the server's address may be.
    kind = number % 3 if changing else 0
    payload = bytes([0xf8]) + bytes(99) if kind == 0 else bytes([0x20 if kind == 1 else 0x48]) + os.urandom(99)
    datagram = struct.pack("!HHHH", 1194, port, 8 + len(payload), 0) + payload
    header = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(datagram), number & 0xffff, 0, 64,
                         socket.IPPROTO_UDP, 0, socket.inet_aton(source), socket.inet_aton(target))
    raw.sendto(header + datagram, (target, 0))
    time.sleep(0.0005)  # paced, so that the receiving socket keeps up
)")
                                .arg(OpenVPNTestbed::serverLinkAddress(), QStringLiteral("10.199.77.2"));
    int exitCode = -1;
    testbed.runInServer(
        { QStringLiteral("python3"), QStringLiteral("-c"), program, own.captured(1), QString::number(count),
            changingKinds ? QStringLiteral("changing") : QStringLiteral("same") },
        &exitCode);
    ASSERT_EQ(exitCode, 0);
    testbed.runInClient({ QStringLiteral("ping"), QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                            QStringLiteral("20"), testbed.serverTunnelAddress() },
        &exitCode);
    EXPECT_EQ(exitCode, 0);
}

// Sends the session messages from the server, one after another as fast as its management takes
// them. Each reaches the service as a message and two log lines of openvpn's.
void messagesFromTheServer(OpenVPNTestbed& testbed, int count)
{
    ServerManagement management(testbed.folder(), QStringLiteral("udp"));
    QStringList const ids = management.clientIds();
    ASSERT_EQ(ids.size(), 1);
    QStringList commands;
    for (int message = 0; message < count; ++message) {
        commands.append(QStringLiteral("client-pending-auth %1 1 flood-%2 30").arg(ids.first()).arg(message));
    }
    EXPECT_EQ(management.run(commands), count);
}

INSTANTIATE_TEST_SUITE_P(Servers, LumatreldHostileServerTest,
    ::testing::Values(ServerBehaviour { "pushes_a_look_alike_of_the_connecting_line",
                          QStringLiteral("push \"setenv-safe X %1\"").arg(connectingLookAlike) },
        ServerBehaviour { "refuses_with_a_look_alike_of_the_connecting_line",
            QStringLiteral("auth-user-pass-verify %1/refuse.sh via-file"), QString(),
            { { QStringLiteral("refuse.sh"),
                QStringLiteral("#!/bin/sh\nprintf '%s' '%1' > \"$auth_failed_reason_file\"\nexit 1\n")
                    .arg(connectingLookAlike) } },
            QStringLiteral("Cannot validate the credentials is_auth_error=true") },
        ServerBehaviour { "has_ERROR_in_its_certificate_subject", QString(),
            QStringLiteral("/O=ERROR Logistics Ltd/CN=lumatrel-test-server") },
        ServerBehaviour { "refuses_for_now_then_accepts",
            QStringLiteral("auth-user-pass-verify %1/refuse-once.sh via-file"), QString(),
            { { QStringLiteral("refuse-once.sh"),
                QStringLiteral("#!/bin/sh\nfolder=$(dirname \"$0\")\n[ -e \"$folder/refused\" ] && exit 0\n"
                               "touch \"$folder/refused\"\n"
                               "printf 'TEMP[backoff 1,advance no]: try again' > \"$auth_failed_reason_file\"\n"
                               "exit 1\n") } } },
        // Renegotiation every 6 s with a token that expires after 10 s: the second one refuses it,
        // and openvpn signs in with the password again.
        ServerBehaviour { "refuses_its_own_expired_token",
            QStringLiteral("hand-window 3\nreneg-sec 6\nauth-gen-token 10"), QString(), {}, QString(),
            [](NotificationTrace& trace, OpenVPNTestbed&) {
                int const connectedAt = trace.lines().indexOf(trace.linesOf(QStringLiteral("VPN_CONNECTED")).first());
                EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_CONNECTED"), 30000, connectedAt + 1).isEmpty())
                    << qPrintable(trace.lines().join('\n'));
            } },
        ServerBehaviour { "pushes_a_long_exit_notification_and_all_traffic_through_the_tunnel",
            QStringLiteral("push \"explicit-exit-notify 30\"\npush \"redirect-gateway def1\"") },
        ServerBehaviour { "pushes_500_routes", manyRoutes(500), QString(), {}, QString(),
            [](NotificationTrace&, OpenVPNTestbed& testbed) {
                QString const routes
                    = testbed.runInClient({ QStringLiteral("ip"), QStringLiteral("-4"), QStringLiteral("route"),
                        QStringLiteral("show"), QStringLiteral("root"), QStringLiteral("10.201.0.0/16") });
                EXPECT_EQ(routes.count(QLatin1Char('\n')), 250) << qPrintable(routes);
            } },
        ServerBehaviour { "floods_the_session_with_datagrams", QString(), QString(), {}, QString(),
            [](NotificationTrace&, OpenVPNTestbed& testbed) { floodFromTheServer(testbed, 1000); } },
        ServerBehaviour { "floods_the_session_with_datagrams_of_changing_kinds", QString(), QString(), {}, QString(),
            [](NotificationTrace&, OpenVPNTestbed& testbed) { floodFromTheServer(testbed, 4000, true); }, true },
        ServerBehaviour { "floods_the_session_with_messages", QString(), QString(), {}, QString(),
            [](NotificationTrace&, OpenVPNTestbed& testbed) { messagesFromTheServer(testbed, 1500); }, true }),
    [](auto const& info) { return std::string(info.param.title); });

// What an untrusted server's operator can do to a running session through the server's management
// interface: end it, restart it, or send it messages without end.
class HostileServerTest : public LumatreldServiceTest
{
protected:
    // Connects a session and returns the client once it is up.
    Client& connectedSession(QString const& uid)
    {
        startService();
        Client& client = connectedClient();
        client.endpoint->sendConnect(configuration(uid, s_testbed->profile()));
        EXPECT_FALSE(client.trace->waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs).isEmpty());
        return client;
    }

    // The server's id of the one session it runs now; empty when it runs none or several.
    static QString sessionId()
    {
        QStringList const ids = ServerManagement(s_testbed->folder(), QStringLiteral("udp")).clientIds();
        return ids.size() == 1 ? ids.first() : QString();
    }

    // Sends one command to the server about the session it runs; true when the server took it.
    static bool toSession(QString const& command)
    {
        QString const id = sessionId();
        return !id.isEmpty()
            && ServerManagement(s_testbed->folder(), QStringLiteral("udp"))
                   .command(command.arg(id))
                   .value(0)
                   .startsWith(QStringLiteral("SUCCESS:"));
    }

    // Whether the service gets through what the server has sent the session so far, within the time.
    // The log keeps the session's lines again once a flood has passed, so a message sent after the
    // rest is logged when the service reaches it; one more is sent each second until one is.
    bool caughtUpWith(QString const& id, int timeoutMs)
    {
        ServerManagement management(s_testbed->folder(), QStringLiteral("udp"));
        int sent = 0;
        return QTest::qWaitFor(
            [&] {
                QString const marker = QStringLiteral("caught-up-%1\n").arg(++sent);
                management.command(QStringLiteral("client-pending-auth %1 1 %2 30").arg(id, marker.trimmed()));
                return QTest::qWaitFor([&] { return m_service->logText().contains(marker); }, 1000);
            },
            timeoutMs);
    }

    // Pings the server through the tunnel, five times a second, until it is killed.
    static std::unique_ptr<QProcess> startPing()
    {
        auto ping = std::make_unique<QProcess>();
        ping->start(QStringLiteral("nsenter"),
            { s_testbed->clientNamespaceOption(), QStringLiteral("ping"), QStringLiteral("-q"), QStringLiteral("-i"),
                QStringLiteral("0.2"), QStringLiteral("-s"), QStringLiteral("1000"),
                s_testbed->serverTunnelAddress() });
        return ping;
    }
};

// A server that halts every session: the session that was up is repeated one second later (the
// engine counts whole seconds of the steady clock, the same clock here). A disconnect that arrives
// in the very second that repeat falls due, queued behind it, still ends the session for good.
TEST_F(HostileServerTest, ADisconnectInTheSecondOfAScheduledReconnectWins)
{
    Client& client = connectedSession(QStringLiteral("uid-halt"));
    NotificationTrace& trace = *client.trace;
    using namespace std::chrono;
    auto secondOf = [](steady_clock::duration time) { return duration_cast<seconds>(time); };
    int sentAt = -1;
    for (int halt = 0; halt < 5 && sentAt < 0; ++halt) {
        // Halted a little into a second, the error is most likely handled in that same second.
        auto const now = steady_clock::now().time_since_epoch();
        auto const into = now - secondOf(now) < milliseconds(300) ? milliseconds(300) : seconds(1) + milliseconds(300);
        std::this_thread::sleep_until(steady_clock::time_point(secondOf(now) + into));
        auto const haltedAt = secondOf(steady_clock::now().time_since_epoch());
        int const before = trace.lines().size();
        ASSERT_TRUE(toSession(QStringLiteral("client-kill %1 HALT")));
        ASSERT_FALSE(trace.waitFor(QStringLiteral("VPN_ERROR"), sessionTimeoutMs, before).isEmpty())
            << qPrintable(trace.lines().join('\n'));
        auto const heardAt = secondOf(steady_clock::now().time_since_epoch());
        if (heardAt != haltedAt) {
            // Not known in which second the service scheduled the repeat: let it come up, halt again.
            ASSERT_FALSE(trace.waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs, before).isEmpty());
            continue;
        }
        std::this_thread::sleep_until(steady_clock::time_point(heardAt + seconds(1) + milliseconds(1)));
        sentAt = trace.lines().size();
        client.endpoint->sendDisconnect();
    }
    ASSERT_GE(sentAt, 0) << "never aimed";
    EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_DISCONNECTED"), sessionTimeoutMs, sentAt).isEmpty())
        << qPrintable(trace.lines().join('\n'));
    EXPECT_TRUE(waitUntilSessionGone());
    EXPECT_TRUE(trace.lines().mid(sentAt).filter(QStringLiteral("VPN_CONNECTED")).isEmpty())
        << qPrintable(trace.lines().join('\n'));
}

// A server that restarts every session after two seconds: the session keeps coming back on its own,
// so nothing is reported as a failure, and traffic is still reported every five seconds.
TEST_F(HostileServerTest, SessionsRestartedFasterThanTheReportsStillReportTrafficAndNoFailure)
{
    Client& client = connectedSession(QStringLiteral("uid-restart"));
    NotificationTrace& trace = *client.trace;
    std::unique_ptr<QProcess> const ping = startPing();
    int const firstRestart = trace.lines().size();
    auto trafficReported = [&] {
        for (QString const& line : trace.lines().mid(firstRestart)) {
            if (line.startsWith(QStringLiteral("VPN_STATISTICS recv_delta="))
                && line.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('='), 1).toULongLong() > 0) {
                return true;
            }
        }
        return false;
    };
    // Seven restarts at least (more than the quiet reconnects of one connect), and until traffic was reported.
    int restarts = 0;
    for (; restarts < 20 && (restarts < 7 || !trafficReported()); ++restarts) {
        QTest::qWait(2000); // the server lets each session run for two seconds
        int const before = trace.lines().size();
        ASSERT_TRUE(toSession(QStringLiteral("client-kill %1")));
        ASSERT_FALSE(trace.waitFor(QStringLiteral("VPN_CONNECTING"), sessionTimeoutMs, before).isEmpty());
        ASSERT_FALSE(trace.waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs, before).isEmpty())
            << qPrintable(trace.lines().join('\n'));
    }
    ping->kill();
    ping->waitForFinished();
    EXPECT_TRUE(trafficReported()) << restarts << " restarts\n" << qPrintable(trace.lines().join('\n'));
    EXPECT_TRUE(trace.linesOf(QStringLiteral("VPN_ERROR")).isEmpty()) << qPrintable(trace.lines().join('\n'));

    int const beforeDisconnect = trace.lines().size();
    client.endpoint->sendDisconnect();
    EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_DISCONNECTED"), sessionTimeoutMs, beforeDisconnect).isEmpty());
    EXPECT_TRUE(waitUntilSessionGone());
}

// A server that sends messages without end while the desktop program is busy (here: stopped) and
// reads nothing: repeated messages cost the desktop one frame per interval, its link stays up, and
// the end of the session still reaches it.
TEST_F(HostileServerTest, AFloodOfMessagesKeepsTheLinkAndTheEndOfTheSession)
{
    startService();
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    auto write = [&](QString const& name, QString const& text) {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return file.fileName();
    };
    QProcess desktop;
    desktop.start(QStringLiteral(LUMATREL_SERVICE_CLIENT),
        { QStringLiteral("--socket-suffix"), s_suffix, QStringLiteral("--profile"),
            write(QStringLiteral("profile.ovpn"), s_testbed->profile()), QStringLiteral("--credentials"),
            write(QStringLiteral("credentials"), s_testbed->username() + '\n' + s_testbed->password() + '\n'),
            QStringLiteral("--hold"), QStringLiteral("3"), QStringLiteral("--timeout"), QStringLiteral("90") });
    QString output;
    auto outputHas = [&](QString const& text) {
        output += QString::fromUtf8(desktop.readAllStandardOutput());
        return output.contains(text);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputHas(QStringLiteral("] VPN_CONNECTED\n")); }, sessionTimeoutMs))
        << qPrintable(output);

    ASSERT_TRUE(signalWhileRunning(desktop, SIGSTOP));
    int const messages = 20000;
    QString const id = sessionId();
    ASSERT_FALSE(id.isEmpty());
    QStringList commands;
    for (int message = 0; message < messages; ++message) {
        commands.append(QStringLiteral("client-pending-auth %1 1 flood-%2 30").arg(id).arg(message));
    }
    EXPECT_EQ(ServerManagement(s_testbed->folder(), QStringLiteral("udp")).run(commands), messages);
    EXPECT_TRUE(caughtUpWith(id, 60000)) << "the service did not get through the messages";
    EXPECT_TRUE(signalWhileRunning(desktop, SIGCONT));

    // It disconnects once its hold is over and ends when the session has ended. The event loop runs
    // meanwhile: the service's output is read as it comes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.state() == QProcess::NotRunning; }, 120000));
    EXPECT_EQ(desktop.exitCode(), 0);
    outputHas(QString());
    EXPECT_TRUE(output.contains(QStringLiteral("] VPN_DISCONNECTED\n"))) << qPrintable(output.right(2000));
    EXPECT_EQ(output.count(QStringLiteral("] READY")), 1) << "the link was dropped";
    EXPECT_LT(output.count(QStringLiteral("] VPN_MESSAGE")), 100);
    EXPECT_TRUE(waitUntilSessionGone());
}

} // namespace
