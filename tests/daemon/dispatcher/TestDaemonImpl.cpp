// The command dispatcher with a real service endpoint and a real client endpoint on a socket of
// the test's own name: what the engine reports reaches the client by its code, commands without a
// session send nothing, logout deletes the logs.
#include "ClientEndpoint.h"
#include "DaemonImpl.h"
#include "LoggerManager.h"
#include "NotificationTrace.h"
#include "OpenVPNConfigurationModel.h"
#include "OpenVPNTestbed.h"
#include "ServiceProtocol.h"
#include "session/EngineErrorLog.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class DaemonImplTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtimeFolder.isValid());
        // Sessions keep their socket folders here, never in the machine's runtime folder.
        auto engineSettings = lumatrel::engine::EngineSettings::defaults();
        engineSettings.runtimeDirectory = m_runtimeFolder.path().toStdString();
        m_dispatcher = std::make_unique<DaemonImpl>(m_suffix, nullptr, engineSettings);
        m_client = std::make_unique<ClientEndpoint>(m_suffix);
        m_trace = std::make_unique<NotificationTrace>(m_client.get());
        ASSERT_FALSE(m_trace->waitFor(ServiceProtocol::notificationReady, 10000).isEmpty());
    }

    void TearDown() override
    {
        m_trace.reset();
        m_client.reset();
        m_dispatcher.reset();
    }

    // The lines that arrive before the answer to a VPN_LOGIN sent now, which marks "nothing more".
    QStringList linesUntilMarker()
    {
        int const start = m_trace->lines().size();
        m_client->sendLogin();
        EXPECT_FALSE(m_trace->waitFor(ServiceProtocol::notificationReady, 10000, start).isEmpty());
        QStringList lines = m_trace->lines().mid(start);
        lines.removeLast();
        return lines;
    }

    // Today's log file of the service in the test's own log folder.
    static QString todayLogText()
    {
        QFile log(QDir(LoggerManager::logFolders().first())
                      .filePath(QStringLiteral("%1.%2.log")
                                    .arg(LoggerManager::fileName,
                                        QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate))));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QString const m_suffix = QStringLiteral("-dispatcher-test-%1").arg(::getpid());
    QTemporaryDir m_runtimeFolder;
    std::unique_ptr<DaemonImpl> m_dispatcher;
    std::unique_ptr<ClientEndpoint> m_client;
    std::unique_ptr<NotificationTrace> m_trace;
};

TEST_F(DaemonImplTest, ReportsReachTheClientByTheirCode)
{
    QString const error = QStringLiteral("VPN_ERROR %1 is_auth_error=false");
    QString const message = QStringLiteral("VPN_MESSAGE %1");
    struct Row
    {
        VPNNotification code;
        QString sent; // what the client gets, %1 the text; empty: nothing is sent
    };
    Row const rows[] = {
        { VPNNotification::LogLine, QString() },
        { VPNNotification::ServiceUnreachable, error },
        { VPNNotification::ConfigurationRefused, error },
        { VPNNotification::CredentialsRefused, QStringLiteral("VPN_ERROR %1 is_auth_error=true") },
        { VPNNotification::ConnectionFailed, error },
        { VPNNotification::ReconnectScheduled, message },
        { VPNNotification::Connecting, message },
        { VPNNotification::Relaying, message },
        { VPNNotification::UnknownError, error },
        { VPNNotification::AuthenticationFailed, error },
        { VPNNotification::RelayError, error },
        { static_cast<VPNNotification>(vpnNotificationCount), QString() },
        { static_cast<VPNNotification>(-1), QString() },
    };
    QStringList expected;
    int number = 0;
    for (Row const& row : rows) {
        QString const text = QStringLiteral("text-%1").arg(++number);
        m_dispatcher->onVPNNotification(QStringLiteral("uid-1"), row.code, text);
        if (!row.sent.isEmpty()) {
            expected.append(row.sent.arg(text));
        }
    }
    m_dispatcher->onVPNStatistics(QStringLiteral("uid-1"), 1500, 700);
    m_dispatcher->onVPNInformation(QStringLiteral("uid-1"), QStringLiteral("10.0.0.1"));
    m_dispatcher->onVPNConnecting(QStringLiteral("uid-1"));
    m_dispatcher->onVPNConnected(QStringLiteral("uid-1"));
    m_dispatcher->onVPNDisconnecting(QStringLiteral("uid-1"));
    m_dispatcher->onVPNDisconnected(QStringLiteral("uid-1"));
    expected << QStringLiteral("VPN_STATISTICS recv_delta=1500 sent_delta=700")
             << QStringLiteral("VPN_INFORMATION uid=uid-1 server_ip_address=10.0.0.1")
             << QStringLiteral("VPN_CONNECTING") << QStringLiteral("VPN_CONNECTED")
             << QStringLiteral("VPN_DISCONNECTING") << QStringLiteral("VPN_DISCONNECTED");
    EXPECT_EQ(linesUntilMarker(), expected);
}

TEST_F(DaemonImplTest, ReportsOfASessionWhoseClientHasGoneAreKeptFromTheNextClient)
{
    m_trace.reset();
    m_client.reset();
    m_client = std::make_unique<ClientEndpoint>(m_suffix);
    m_trace = std::make_unique<NotificationTrace>(m_client.get());
    ASSERT_FALSE(m_trace->waitFor(ServiceProtocol::notificationReady, 10000).isEmpty());
    ASSERT_TRUE(todayLogText().contains(QStringLiteral("[DAEMON] Client disconnected")));

    m_dispatcher->onVPNNotification(QStringLiteral("uid-old"), VPNNotification::ConnectionFailed, QStringLiteral("x"));
    m_dispatcher->onVPNStatistics(QStringLiteral("uid-old"), 1, 2);
    m_dispatcher->onVPNDisconnecting(QStringLiteral("uid-old"));
    m_dispatcher->onVPNDisconnected(QStringLiteral("uid-old"));
    EXPECT_EQ(linesUntilMarker(), QStringList());
    EXPECT_TRUE(
        todayLogText().contains(QStringLiteral("Not sent: VPN_DISCONNECTED of a session whose client has gone")));
}

// The client hears only the translated text of a refused profile; the service log keeps why, by the
// directive's name or the line's number, never by a value of the profile or the credentials.
TEST_F(DaemonImplTest, ARefusedConnectKeepsItsReasonInTheLogWithoutValues)
{
    struct Row
    {
        char const* title;
        QString profile;
        QString reason; // the whole "ERR" line, after the time
        QString value; // of the profile: must not reach the log
    };
    QString const base = QStringLiteral("client\ndev tun\nremote 192.0.2.1 1194\n");
    Row const rows[] = {
        { "a directive the service refuses", base + QStringLiteral("up /etc/hook-a7f3.sh\n"),
            QStringLiteral("[ERR] Configuration refused: up"), QStringLiteral("hook-a7f3") },
        { "a directive that names a file", base + QStringLiteral("ca /etc/ca-b9e1.pem\n"),
            QStringLiteral("[ERR] Configuration refused: line 4: ca names a file"), QStringLiteral("ca-b9e1") },
        { "a line over the limit",
            base + QStringLiteral("verb 3 ") + QString(600, QLatin1Char('q')) + QLatin1Char('\n'),
            QStringLiteral("[ERR] Configuration refused: line 4 longer than 512 bytes"), QStringLiteral("qqqq") },
    };
    QString const password = QStringLiteral("pass-c4d2");
    for (Row const& row : rows) {
        SCOPED_TRACE(row.title);
        int const start = m_trace->lines().size();
        m_dispatcher->connectToVPN(
            QStringLiteral("uid-r"), QStringLiteral("Office"), row.profile, QStringLiteral("user-e5f6"), password);
        // The log line is written before the error is raised, so it is there once the client has the error.
        EXPECT_EQ(m_trace->waitFor(ServiceProtocol::notificationVPNError, 20000, start),
            QStringLiteral("VPN_ERROR Cannot validate the configuration is_auth_error=false"));
        QString const log = todayLogText();
        EXPECT_TRUE(log.contains(row.reason + QLatin1Char('\n'))) << qPrintable(row.reason);
        EXPECT_FALSE(log.contains(row.value));
        EXPECT_FALSE(log.contains(password));
        EXPECT_FALSE(log.contains(QStringLiteral("user-e5f6")));
    }
}

TEST_F(DaemonImplTest, ClearsLeftoverSessionFoldersBeforeItListens)
{
    QTemporaryDir runtime;
    QTemporaryDir elsewhere;
    QDir const folder(runtime.path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("session-Xy12z9")));
    QFile socket(folder.filePath(QStringLiteral("session-Xy12z9/0123456789abcdef.sock")));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();
    ASSERT_TRUE(folder.mkpath(QStringLiteral("session-longer-name")));
    ASSERT_TRUE(folder.mkpath(QStringLiteral("other")));
    // A link of the session folders' form leads nowhere the service would empty.
    QFile precious(QDir(elsewhere.path()).filePath(QStringLiteral("precious")));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.close();
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder.filePath(QStringLiteral("session-Lnk123"))));

    auto engineSettings = lumatrel::engine::EngineSettings::defaults();
    engineSettings.runtimeDirectory = runtime.path().toStdString();
    DaemonImpl restarted(m_suffix + QStringLiteral("-restarted"), nullptr, engineSettings);
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList {
            QStringLiteral("other"), QStringLiteral("session-Lnk123"), QStringLiteral("session-longer-name") }));
    EXPECT_TRUE(precious.exists());
}

TEST_F(DaemonImplTest, FailuresTheSessionEngineSwallowsReachTheServiceLogAsErrors)
{
    std::string const message = "Session thread failed: test " + std::to_string(::getpid());
    logEngineError(message);
    EXPECT_TRUE(todayLogText().contains(QStringLiteral("[ERR] %1\n").arg(QString::fromStdString(message))));
}

TEST_F(DaemonImplTest, CommandsWithoutASessionSendNothing)
{
    QString const notConnected = QStringLiteral("[DAEMON] Not connected to VPN\n");
    int const loggedBefore = todayLogText().count(notConnected);
    m_client->sendDisconnect();
    m_client->sendEnableVPNKillSwitch();
    m_client->sendDisableVPNKillSwitch();
    EXPECT_EQ(linesUntilMarker(), QStringList());
    EXPECT_EQ(todayLogText().count(notConnected), loggedBefore + 1);
}

TEST_F(DaemonImplTest, LogoutDeletesTheServiceLogs)
{
    QDir const folder(LoggerManager::logFolders().first());
    QString const oldLog = folder.filePath(LoggerManager::fileName + QStringLiteral(".2020-01-01.log"));
    QString const otherProgram = folder.filePath(QStringLiteral("other.2020-01-01.log"));
    for (QString const& path : { oldLog, otherProgram }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    LoggerManager::instance()->logDebug(QStringLiteral("TEST"), QStringLiteral("a line before the logout"));
    QString const today = folder.filePath(
        QStringLiteral("%1.%2.log")
            .arg(LoggerManager::fileName, QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate)));

    m_client->sendLogout();
    EXPECT_EQ(linesUntilMarker(), QStringList());
    EXPECT_FALSE(QFile::exists(oldLog));
    EXPECT_TRUE(QFile::exists(otherProgram));
    QFile todayLog(today);
    if (todayLog.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(todayLog.readAll().contains("a line before the logout"));
    }
    QFile::remove(otherProgram);
}

TEST_F(DaemonImplTest, LateEndOfAReplacedSessionLeavesTheNewOneRunning)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "runs openvpn, which needs root";
    }
    OpenVPNTestbed testbed(QStringLiteral("disp%1").arg(::getpid()));
    if (!testbed.isUp()) {
        GTEST_SKIP() << "needs network namespaces";
    }
    // The first profile is refused at once, so its session ends on its own; the second points at a
    // closed local port and keeps trying.
    QString const profile = testbed.profile();
    QString const refused = profile + QStringLiteral("script-security 2\nup /bin/true\n");
    QString const retrying = QString(profile).replace(
        QRegularExpression(QStringLiteral("^remote .*$"), QRegularExpression::MultilineOption),
        QStringLiteral("remote 127.0.0.1 9"));

    m_dispatcher->connectToVPN(QStringLiteral("uid-a"), QStringLiteral("A"), refused, QString(), QString());
    // Block the main thread while the first engine reports its end: the reports wait in the queue.
    QThread::msleep(2500);
    m_dispatcher->connectToVPN(
        QStringLiteral("uid-b"), QStringLiteral("B"), retrying, testbed.username(), testbed.password());
    QTest::qWait(2000);
    EXPECT_TRUE(m_trace->linesOf(ServiceProtocol::notificationVPNDisconnected).isEmpty())
        << qPrintable(m_trace->lines().join('\n'));

    // The second session is still the current one: a disconnect ends it with its own reports.
    int const before = m_trace->lines().size();
    m_client->sendDisconnect();
    EXPECT_FALSE(m_trace->waitFor(ServiceProtocol::notificationVPNDisconnecting, 30000, before).isEmpty());
    EXPECT_FALSE(m_trace->waitFor(ServiceProtocol::notificationVPNDisconnected, 30000, before).isEmpty());
    // Each session's private socket folder goes with its session, which may end a moment after its
    // last report has gone out.
    auto const runtimeFolderEmpty
        = [&] { return QDir(m_runtimeFolder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); };
    QDeadlineTimer const deadline(30000);
    while (!runtimeFolderEmpty() && !deadline.hasExpired()) {
        QTest::qWait(20);
    }
    EXPECT_TRUE(runtimeFolderEmpty());
}

} // namespace
