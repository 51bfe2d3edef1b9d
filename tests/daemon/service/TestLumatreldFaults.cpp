// The built lumatreld under faults: a child that stops answering or is killed while it connects,
// SIGTERM right after a connect, a client that closes and reconnects at once, a session left
// behind by a client that has gone, and session folders whose removal failed.
#include "LumatreldTestFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>

namespace {

// A stopped child is found out after the unresponsive limit (15 s) and killed within the stop
// bound (5 s); the margin is for a loaded machine.
constexpr int hungChildTimeoutMs = 45000;

class LumatreldFaultsTest : public LumatreldTestFixture
{
protected:
    static void SetUpTestSuite() { setUpTestbed(QStringLiteral("flt")); }

    void SetUp() override
    {
        LumatreldTestFixture::SetUp();
        ASSERT_TRUE(m_runFolder.isValid());
    }

    // The session folders in the service's runtime folder, inside the test's own /run.
    QStringList sessionFolders() const
    {
        return QDir(m_runFolder.path() + QStringLiteral("/lumatreld"))
            .entryList({ QStringLiteral("session-*") }, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // The openvpn programs still alive in the client namespace, whoever their parent is.
    static QStringList openvpnInClientNamespace()
    {
        QProcess namespacePids;
        namespacePids.start(
            QStringLiteral("ip"), { QStringLiteral("netns"), QStringLiteral("pids"), s_testbed->clientNamespace() });
        namespacePids.waitForFinished(30000);
        QStringList found;
        for (QString const& pid :
            QString::fromUtf8(namespacePids.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
            if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "openvpn") {
                found.append(pid);
            }
        }
        return found;
    }

    static bool processGone(qint64 pid, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (QDir(QStringLiteral("/proc/%1").arg(pid)).exists() && !deadline.hasExpired()) {
            QTest::qWait(100);
        }
        return !QDir(QStringLiteral("/proc/%1").arg(pid)).exists();
    }

    // A profile whose server never answers: the session stays connecting.
    static QString unreachableProfile()
    {
        QString profile = s_testbed->profile();
        return profile.replace(QStringLiteral("remote %1 1194").arg(OpenVPNTestbed::serverLinkAddress()),
            QStringLiteral("remote %1 1199").arg(OpenVPNTestbed::serverLinkAddress()));
    }

    QTemporaryDir m_runFolder;
};

TEST_F(LumatreldFaultsTest, AChildThatStopsAnsweringIsEndedAndReportedAsAFailedSession)
{
    startService(QStringLiteral("C.UTF-8"), m_runFolder.path());
    Client& client = connectedClient();
    NotificationTrace& trace = *client.trace;
    client.endpoint->sendConnect(configuration(QStringLiteral("uid-hung"), s_testbed->profile()));
    ASSERT_FALSE(trace.waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs).isEmpty());
    QList<qint64> const hung = m_service->openvpnChildren();
    ASSERT_EQ(hung.size(), 1);

    int const stoppedAt = trace.lines().size();
    ::kill(static_cast<pid_t>(hung.first()), SIGSTOP);
    // Reported as the failure of a session that was up: the error, then the sticky reconnect.
    EXPECT_EQ(trace.waitFor(QStringLiteral("VPN_ERROR"), hungChildTimeoutMs, stoppedAt),
        QStringLiteral("VPN_ERROR Cannot connect to VPN is_auth_error=false"))
        << qPrintable(trace.lines().join('\n'));
    EXPECT_TRUE(processGone(hung.first(), sessionTimeoutMs)) << "the stopped child is killed";
    int const errorAt = trace.lines().indexOf(QRegularExpression(QStringLiteral("^VPN_ERROR.*")), stoppedAt);
    ASSERT_GE(errorAt, 0);
    EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs, errorAt).isEmpty())
        << qPrintable(trace.lines().join('\n'));
    QList<qint64> const replacement = m_service->openvpnChildren();
    EXPECT_EQ(replacement.size(), 1);
    EXPECT_NE(replacement, hung);

    int const beforeDisconnect = trace.lines().size();
    client.endpoint->sendDisconnect();
    EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_DISCONNECTED"), sessionTimeoutMs, beforeDisconnect).isEmpty());
    EXPECT_TRUE(waitUntilSessionGone());
    EXPECT_TRUE(sessionFolders().isEmpty()) << qPrintable(sessionFolders().join(' '));
}

TEST_F(LumatreldFaultsTest, AChildWaitingLongForItsServerIsNotTakenForHung)
{
    startService();
    Client& client = connectedClient();
    NotificationTrace& trace = *client.trace;
    client.endpoint->sendConnect(configuration(QStringLiteral("uid-patient"), unreachableProfile()));
    ASSERT_EQ(trace.waitFor(QStringLiteral("VPN_MESSAGE"), sessionTimeoutMs), QStringLiteral("VPN_MESSAGE Waiting"));
    QList<qint64> const children = m_service->openvpnChildren();
    ASSERT_EQ(children.size(), 1);
    // Longer than the unresponsive limit and the stop bound together: a live child answers the
    // probes while it waits for a server that never answers (its handshake window is 60 s).
    EXPECT_TRUE(trace.waitFor(QStringLiteral("VPN_ERROR"), 25000).isEmpty()) << qPrintable(trace.lines().join('\n'));
    EXPECT_EQ(m_service->openvpnChildren(), children);

    client.endpoint->sendDisconnect();
    EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_DISCONNECTED"), sessionTimeoutMs).isEmpty());
    EXPECT_TRUE(waitUntilSessionGone());
}

TEST_F(LumatreldFaultsTest, AChildKilledWhileConnectingIsAnErrorBeforeTheDisconnect)
{
    startService(QStringLiteral("C.UTF-8"), m_runFolder.path());
    Client& client = connectedClient();
    NotificationTrace& trace = *client.trace;
    client.endpoint->sendConnect(configuration(QStringLiteral("uid-killed"), unreachableProfile()));
    // Past its start: the child waits for the server's answer, over its management channel.
    ASSERT_EQ(trace.waitFor(QStringLiteral("VPN_MESSAGE"), sessionTimeoutMs), QStringLiteral("VPN_MESSAGE Waiting"))
        << qPrintable(trace.lines().join('\n'));
    QList<qint64> const children = m_service->openvpnChildren();
    ASSERT_EQ(children.size(), 1);

    ::kill(static_cast<pid_t>(children.first()), SIGKILL);
    QString const error = trace.waitFor(QStringLiteral("VPN_ERROR"), sessionTimeoutMs);
    EXPECT_EQ(error, QStringLiteral("VPN_ERROR Cannot connect to VPN is_auth_error=false"))
        << qPrintable(trace.lines().join('\n'));
    EXPECT_FALSE(
        trace.waitFor(QStringLiteral("VPN_DISCONNECTED"), sessionTimeoutMs, trace.lines().indexOf(error)).isEmpty())
        << qPrintable(trace.lines().join('\n'));
    EXPECT_TRUE(trace.linesOf(QStringLiteral("VPN_CONNECTED")).isEmpty());
    EXPECT_TRUE(waitUntilSessionGone());
    EXPECT_TRUE(sessionFolders().isEmpty()) << qPrintable(sessionFolders().join(' '));
}

TEST_F(LumatreldFaultsTest, SigtermRightAfterAConnectEndsEverySessionBeforeTheServiceExits)
{
    // More trials under a sanitizer build: LUMATREL_SIGTERM_TRIALS=100.
    int const trials = qEnvironmentVariableIsSet("LUMATREL_SIGTERM_TRIALS")
        ? qEnvironmentVariableIntValue("LUMATREL_SIGTERM_TRIALS")
        : 12;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE(trial);
        startService(QStringLiteral("C.UTF-8"), m_runFolder.path());
        Client& client = connectedClient();
        client.endpoint->sendConnect(configuration(QStringLiteral("uid-term"), s_testbed->profile()));
        // From the connect command in flight to the session starting its child.
        QTest::qWait((trial * 17) % 120);
        int const exitCode = m_service->terminate();
        QString const output = m_service->output();
        EXPECT_EQ(exitCode, 0) << qPrintable(output);
        EXPECT_FALSE(output.contains(QStringLiteral("Sanitizer"))) << qPrintable(output);
        EXPECT_FALSE(output.contains(QStringLiteral("still running"))) << qPrintable(output);
        m_service.reset();
        m_clients.clear();
        EXPECT_TRUE(openvpnInClientNamespace().isEmpty()) << qPrintable(openvpnInClientNamespace().join(' '));
        EXPECT_TRUE(sessionFolders().isEmpty()) << qPrintable(sessionFolders().join(' '));
        if (HasFailure()) {
            break;
        }
    }
}

TEST_F(LumatreldFaultsTest, AClientThatClosesAndReconnectsAtOnceIsAdmitted)
{
    startService();
    int forbidden = 0;
    connectedClient();
    for (int round = 0; round < 40; ++round) {
        m_clients.clear(); // closes the connection
        Client& next = addClient();
        ASSERT_TRUE(QTest::qWaitFor([&next] { return !next.trace->lines().isEmpty(); }, sessionTimeoutMs));
        forbidden += next.trace->lines().first() == QStringLiteral("FORBIDDEN") ? 1 : 0;
    }
    EXPECT_EQ(forbidden, 0);

    // The same with a session up: the newcomer is admitted and starts its own.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Client& current = m_clients.back();
        ASSERT_EQ(current.trace->lines().value(0), QStringLiteral("READY 2.21.0"));
        current.endpoint->sendConnect(configuration(QStringLiteral("uid-%1").arg(round), s_testbed->profile()));
        ASSERT_FALSE(current.trace->waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs).isEmpty());
        m_clients.clear();
        Client& next = addClient();
        QString const greeting = next.trace->waitFor(QStringLiteral("READY"), sessionTimeoutMs);
        EXPECT_EQ(greeting, QStringLiteral("READY 2.21.0")) << qPrintable(next.trace->lines().join('\n'));
    }
    m_clients.back().endpoint->sendDisconnect();
    EXPECT_TRUE(waitUntilSessionGone());
}

TEST_F(LumatreldFaultsTest, TheNextClientHearsNothingOfTheSessionOfAClientThatHasGone)
{
    startService();
    Client& first = connectedClient();
    first.endpoint->sendConnect(configuration(QStringLiteral("uid-gone"), s_testbed->profile()));
    ASSERT_FALSE(first.trace->waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs).isEmpty());
    m_clients.clear();

    Client& next = connectedClient();
    EXPECT_TRUE(waitUntilSessionGone());
    // The service has dealt with the old session's end once it logs what it kept back.
    QDeadlineTimer deadline(sessionTimeoutMs);
    QString const keptBack = QStringLiteral("Not sent: VPN_DISCONNECTED of a session whose client has gone");
    while (!m_service->logText().contains(keptBack) && !deadline.hasExpired()) {
        QTest::qWait(100);
    }
    EXPECT_TRUE(m_service->logText().contains(keptBack)) << qPrintable(m_service->logText());
    // Whatever the service sent before its answer to this login has arrived before the answer.
    next.endpoint->sendLogin();
    ASSERT_FALSE(next.trace->waitFor(QStringLiteral("READY"), sessionTimeoutMs, 1).isEmpty());
    EXPECT_EQ(next.trace->lines(), (QStringList { QStringLiteral("READY 2.21.0"), QStringLiteral("READY 2.21.0") }));
}

TEST_F(LumatreldFaultsTest, StaleSessionFoldersAreClearedAtStartAndRetriedAtTheNextSession)
{
    QDir run(m_runFolder.path());
    ASSERT_TRUE(run.mkpath(QStringLiteral("lumatreld/session-Ab12Cd")));
    ASSERT_TRUE(run.mkpath(QStringLiteral("lumatreld/not-a-session")));
    QFile leftover(run.filePath(QStringLiteral("lumatreld/session-Ab12Cd/0123456789abcdef.sock")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();

    startService(QStringLiteral("C.UTF-8"), m_runFolder.path());
    EXPECT_TRUE(sessionFolders().isEmpty()) << qPrintable(sessionFolders().join(' '));
    EXPECT_TRUE(run.exists(QStringLiteral("lumatreld/not-a-session"))) << "only session folders are cleared";

    // /run read-only for a moment while a session ends: its folder cannot be removed then.
    Client& client = connectedClient();
    NotificationTrace& trace = *client.trace;
    client.endpoint->sendConnect(configuration(QStringLiteral("uid-ro"), s_testbed->profile()));
    ASSERT_FALSE(trace.waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs).isEmpty());
    QStringList const stuck = sessionFolders();
    ASSERT_EQ(stuck.size(), 1);
    ASSERT_EQ(m_service->runInMountNamespace({ QStringLiteral("mount"), QStringLiteral("-o"),
                  QStringLiteral("remount,bind,ro"), QStringLiteral("/run") }),
        0);
    int const beforeDisconnect = trace.lines().size();
    client.endpoint->sendDisconnect();
    EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_DISCONNECTED"), sessionTimeoutMs, beforeDisconnect).isEmpty());
    EXPECT_TRUE(waitUntilSessionGone());
    EXPECT_EQ(sessionFolders(), stuck);
    ASSERT_EQ(m_service->runInMountNamespace({ QStringLiteral("mount"), QStringLiteral("-o"),
                  QStringLiteral("remount,bind,rw"), QStringLiteral("/run") }),
        0);

    // The next session removes it.
    int const beforeNext = trace.lines().size();
    client.endpoint->sendConnect(configuration(QStringLiteral("uid-next"), s_testbed->profile()));
    ASSERT_FALSE(trace.waitFor(QStringLiteral("VPN_CONNECTED"), sessionTimeoutMs, beforeNext).isEmpty());
    QStringList const now = sessionFolders();
    EXPECT_EQ(now.size(), 1);
    EXPECT_FALSE(now.contains(stuck.first()));
    int const beforeEnd = trace.lines().size();
    client.endpoint->sendDisconnect();
    EXPECT_FALSE(trace.waitFor(QStringLiteral("VPN_DISCONNECTED"), sessionTimeoutMs, beforeEnd).isEmpty());
    EXPECT_TRUE(waitUntilSessionGone());
    EXPECT_TRUE(sessionFolders().isEmpty()) << qPrintable(sessionFolders().join(' '));
}

// In a packager's chroot the service's root folder is not its mount namespace's root: a command
// run beside the service must still see the service's tree. A chroot of the test's own stands for
// that root here, with a marker file only it has.
TEST(ServiceMountNamespaceTest, CommandsSeeTheTargetsRootFolder)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root for a private mount namespace and a chroot";
    }
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("usr")));
    for (QString const& link :
        { QStringLiteral("bin"), QStringLiteral("sbin"), QStringLiteral("lib"), QStringLiteral("lib64") }) {
        ASSERT_TRUE(QFile::link(QStringLiteral("usr/") + link, root.filePath(link)));
    }
    QFile marker(root.filePath(QStringLiteral("chroot-marker")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    QProcess target;
    target.start(QStringLiteral("/usr/bin/unshare"),
        { QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
            QStringLiteral("/bin/sh"), QStringLiteral("-c"),
            QStringLiteral("mount --bind /usr \"$0/usr\" && exec chroot \"$0\" /bin/sleep 120"), root.path() });
    ASSERT_TRUE(target.waitForStarted());
    // Seen through the target's own root once it has entered the chroot.
    QString const markerOfTarget = QStringLiteral("/proc/%1/root/chroot-marker").arg(target.processId());
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(markerOfTarget) && !deadline.hasExpired()) {
        QTest::qWait(20);
    }
    ASSERT_TRUE(QFile::exists(markerOfTarget));

    QStringList const markerExists { QStringLiteral("test"), QStringLiteral("-e"), QStringLiteral("/chroot-marker") };
    EXPECT_EQ(ServiceProcess::runInMountNamespaceOf(target.processId(), markerExists), 0);
    target.kill();
    target.waitForFinished();
}

} // namespace
