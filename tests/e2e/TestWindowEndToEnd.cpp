// The desktop program end to end, as its user meets it: the program's own entry and window on an
// Xvfb display (driven by objectName), the real lumatreld in the OpenVPN test server's client
// namespace, and the stand-in account service on loopback. A wrong password, sign-in, connect, a
// ping through the tunnel, traffic on the account page and in the store, the service stopped and
// started again mid-session, disconnect and sign-out; then what the run leaves behind. Needs root;
// run-window-end-to-end.sh provides the display and the system tray.
#include "Crypto.h"
#include "LoggerManager.h"
#include "LumatrelBuildSettings.h"
#include "OpenVPNTestbed.h"
#include "ProgramRun.h"
#include "PrivateUserFolders.h"
#include "ServiceProcess.h"
#include "StandinAccountService.h"
#include "TourDriver.h"
#include "api/BackendUrls.h"
#include "app/ProgramEntry.h"
#include "app/modules/ConfigurationsModule.h"
#include "app/modules/VPNModule.h"
#include "app/modules/VPNStatisticsModule.h"
#include "store/SettingsManager.h"
#include "vpn/ClientImpl.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJSValue>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int screenTimeoutMs = 20000;
constexpr int sessionTimeoutMs = 60000;
// The service reports traffic every 5 s; the connected time needs two reports.
constexpr int statisticsTimeoutMs = 30000;

QString const demoEmail = QStringLiteral("demo@lumatrel.test");
QString const demoPassword = QStringLiteral("demo-pass 1");
// The stand-in's own refusal of a wrong password, shown as it comes.
QString const wrongPasswordText = QStringLiteral("The e-mail address or the password is wrong");
QString const configurationName = QStringLiteral("Demo server");
// Small limits, so the few kilobytes of a ping show on the account page.
constexpr qint64 dataLimit = 10 * 1024 * 1024;

char const* programPath = nullptr;
// The service's own line for each sign-out notice it gets.
QString const logoutReceived = QStringLiteral("VPN_LOGOUT received");

// The home screen's status values.
enum HomeStatus
{
    Idle = 0,
    Connecting = 1,
    Connected = 2
};

class WindowEndToEndTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folders = new QTemporaryDir();
        usePrivateUserFolders(*folders);

        testbed = new OpenVPNTestbed(QStringLiteral("win%1").arg(::getpid()));
        if (!testbed->isUp()) {
            return;
        }
        QFile profile(folders->filePath(QStringLiteral("profile.ovpn")));
        if (profile.open(QIODevice::WriteOnly)) {
            profile.write(testbed->profile().toUtf8());
            profile.close();
        }
        standin = new StandinAccountService(StandinAccountServiceOptions { false, profile.fileName() });
        BackendUrls::setBasesForTesting(standin->apiBase, standin->serviceBase);
    }

    static void TearDownTestSuite()
    {
        BackendUrls::setBasesForTesting({}, {});
        delete standin;
        standin = nullptr;
        delete testbed;
        testbed = nullptr;
        delete folders;
        folders = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(testbed && testbed->isUp()) << "the OpenVPN test server did not come up";
        ASSERT_TRUE(standin && standin->isRunning()) << "the stand-in account service did not start";
        QDir().mkpath(runFolder());
        QDir().mkpath(screenshotFolder());
    }

    void TearDown() override
    {
        if (service) {
            service->terminate();
            service.reset();
        }
    }

    static QString logFolder() { return folders->filePath(QStringLiteral("logs")); }
    static QString runFolder() { return folders->filePath(QStringLiteral("run")); }
    static QString screenshotFolder() { return QStringLiteral(LUMATREL_E2E_SCREENSHOTS); }
    QString servicePath() const { return QStringLiteral(LUMATREL_DAEMON_SOCKET) + suffix; }
    static QString settingsPath()
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral(LUMATREL_PRODUCT_NAME "/" LUMATREL_PRODUCT_NAME ".conf"));
    }
    static QString commandSocketPath()
    {
        return QDir(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")))
            .filePath(QStringLiteral(LUMATREL_CLIENT_INSTANCE_KEY));
    }

    void startService()
    {
        service = std::make_unique<ServiceProcess>(
            testbed->clientNamespace(), suffix, QStringLiteral("C.UTF-8"), runFolder());
        ASSERT_TRUE(service->waitUntilListening()) << qPrintable(service->output());
    }

    void stopService()
    {
        ASSERT_EQ(service->terminate(), 0) << qPrintable(service->output());
        serviceOutputs << service->output();
        service.reset();
    }

    // The program's account replies: the testbed's OpenVPN credentials and small limits.
    QJsonObject accountReply() const
    {
        return QJsonObject { { "emailaddress", demoEmail }, { "username", "demo" },
            { "subscription",
                QJsonObject { { "name", "Demo Premium" }, { "expiration", "2030-12-31 23:59:59" },
                    { "datalimit", dataLimit }, { "timelimit", 3600 } } },
            { "datautilized", 0 }, { "timeutilized", 0 }, { "subscribeurl", "https://www.lumatrel.com/subscribe" },
            { "memberurl", "https://www.lumatrel.com/account" },
            { "openvpn", QJsonObject { { "username", testbed->username() }, { "password", testbed->password() } } } };
    }

    void scriptAccountReplies(QString const& path, int count)
    {
        QJsonArray replies;
        for (int index = 0; index < count; ++index) {
            replies.append(StandinAccountService::json(200, accountReply()));
        }
        ASSERT_TRUE(standin->script(QStringLiteral("api"), path, replies));
    }

    // Runs a program and lets the window live while it runs; its exit code, or -1.
    static int runBeside(QString const& program, QStringList const& arguments, int timeoutMs)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, arguments);
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    bool pingThroughTunnel() const
    {
        // A few tries: the first packet may race the server's route.
        return runBeside(QStringLiteral("nsenter"),
                   { testbed->clientNamespaceOption(), QStringLiteral("ping"), QStringLiteral("-q"),
                       QStringLiteral("-c"), QStringLiteral("5"), QStringLiteral("-i"), QStringLiteral("0.3"),
                       QStringLiteral("-s"), QStringLiteral("1000"), QStringLiteral("-w"), QStringLiteral("15"),
                       testbed->serverTunnelAddress() },
                   20000)
            == 0;
    }

    // Every file under the service's /run that is a socket (a session's management socket).
    static QStringList socketsUnderRun()
    {
        QStringList sockets;
        QDirIterator files(runFolder(), QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QString const path = files.next();
            struct stat status
            {
            };
            if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode)) {
                sockets << path;
            }
        }
        return sockets;
    }

    // The names of the processes inside a network namespace.
    static QStringList processesInNamespace(QString const& name)
    {
        QProcess list;
        list.start(QStringLiteral("ip"), { QStringLiteral("netns"), QStringLiteral("pids"), name });
        list.waitForFinished();
        QStringList names;
        for (QByteArray const& pid : list.readAllStandardOutput().split('\n')) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid.trimmed())));
            if (!pid.trimmed().isEmpty() && comm.open(QIODevice::ReadOnly)) {
                names << QString::fromUtf8(comm.readAll().trimmed()) + QLatin1Char('(') + QString::fromLatin1(pid)
                        + QLatin1Char(')');
            }
        }
        return names;
    }

    static int countOf(QString const& text, QString const& word) { return text.count(word); }

    static inline QTemporaryDir* folders = nullptr;
    static inline OpenVPNTestbed* testbed = nullptr;
    static inline StandinAccountService* standin = nullptr;
    QString const suffix = QStringLiteral("-window-e2e-%1").arg(::getpid());
    std::unique_ptr<ServiceProcess> service;
    QStringList serviceOutputs;
};

// The steps through the window; each waits for what the user would see before it acts.
class WindowSteps
{
public:
    explicit WindowSteps(QQuickWindow* window)
        : driver(QStringLiteral(LUMATREL_E2E_SCREENSHOTS), QString())
    {
        driver.setWindow(window);
        this->window = window;
    }

    bool waitUntilShown(QString const& objectName, int timeoutMs = screenTimeoutMs)
    {
        return QTest::qWaitFor([&] { return driver.isShown(objectName); }, timeoutMs);
    }
    bool waitUntilGone(QString const& objectName, int timeoutMs = screenTimeoutMs)
    {
        return QTest::qWaitFor([&] { return !driver.isShown(objectName); }, timeoutMs);
    }
    bool waitForText(QString const& objectName, QString const& text, int timeoutMs = screenTimeoutMs)
    {
        return QTest::qWaitFor([&] { return driver.textOf(objectName) == text; }, timeoutMs);
    }
    // The error line has slid in completely (for its screenshot).
    bool waitForErrorBanner()
    {
        return QTest::qWaitFor(
            [&] {
                QString const banner = QStringLiteral("errorBanner");
                return driver.valueOf(banner, QStringLiteral("opacity")).toDouble() >= 1.0
                    && driver.valueOf(banner, QStringLiteral("y")).toDouble()
                        + driver.valueOf(banner, QStringLiteral("height")).toDouble()
                    <= window->height();
            },
            screenTimeoutMs);
    }
    int homeStatus() { return driver.valueOf(QStringLiteral("homeScreen"), QStringLiteral("status")).toInt(); }
    bool waitForHomeStatus(int status, int timeoutMs)
    {
        return QTest::qWaitFor(
            [&] { return driver.isShown(QStringLiteral("homeScreen")) && homeStatus() == status; }, timeoutMs);
    }
    QString valueText(QString const& objectName)
    {
        return driver.valueOf(objectName, QStringLiteral("value")).toString();
    }
    // The screens slide: a step acts once the last transition has ended.
    void settle() { QTest::qWait(400); }

    TourDriver driver;
    QQuickWindow* window = nullptr;
};

// The texts of every item on screen.
QStringList visibleTexts(QQuickItem* item)
{
    QStringList texts;
    if (!item->isVisible() || item->opacity() <= 0) {
        return texts;
    }
    QString const text = item->property("text").toString();
    if (!text.isEmpty()) {
        texts << text;
    }
    for (QQuickItem* child : item->childItems()) {
        texts << visibleTexts(child);
    }
    return texts;
}

// Whether the program holds an accepted link to the service.
bool linkUp()
{
    return QCoreApplication::instance()->findChild<ClientImpl*>()->getStatus() != ClientImpl::Unavailable;
}

VPNModule* vpnModule()
{
    return QCoreApplication::instance()->findChild<VPNModule*>();
}

TEST_F(WindowEndToEndTest, SignsInConnectsSurvivesTheServiceStoppingSignsOutAndStartsAgain)
{
    ASSERT_NO_FATAL_FAILURE(startService());
    ASSERT_FALSE(QFile::exists(commandSocketPath()));
    int logoutsBeforeSignOut = -1;

    bool scenarioRan = false;
    int const exitCode = ProgramRun::run(
        programPath, suffix,
        [&](QQuickWindow* window) {
            WindowSteps steps(window);
            TourDriver& ui = steps.driver;

            // First start: the installation registers, the list is fetched, the startup screen follows.
            ASSERT_TRUE(steps.waitUntilShown(QStringLiteral("startupScreen")));
            ASSERT_TRUE(QTest::qWaitFor(linkUp, screenTimeoutMs)) << "the program never reached the service";
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return window->property("trayIcon").value<QObject*>(); }, screenTimeoutMs))
                << "no tray icon";
            EXPECT_TRUE(QFile::exists(commandSocketPath()));
            steps.settle();
            ui.shoot(QStringLiteral("01-startup"));

            // A wrong password: the server's own refusal is shown, and nothing is stored.
            ASSERT_TRUE(ui.click(QStringLiteral("loginButton")));
            ASSERT_TRUE(steps.waitUntilShown(QStringLiteral("loginScreen")));
            ASSERT_TRUE(steps.waitUntilGone(QStringLiteral("startupScreen")));
            ASSERT_TRUE(ui.type(QStringLiteral("emailField"), demoEmail));
            ASSERT_TRUE(ui.type(QStringLiteral("passwordField"), QStringLiteral("not the password")));
            ASSERT_TRUE(ui.click(QStringLiteral("loginButton")));
            ASSERT_TRUE(steps.waitForText(QStringLiteral("errorText"), wrongPasswordText))
                << "the error line reads: " << qPrintable(ui.textOf(QStringLiteral("errorText")));
            EXPECT_TRUE(steps.waitForErrorBanner());
            ui.shoot(QStringLiteral("02-wrong-password"));
            EXPECT_TRUE(ui.isShown(QStringLiteral("loginScreen")));
            EXPECT_EQ(standin->requests(QStringLiteral("/login")).size(), 1);

            // Sign-in; the stand-in's one notification arrives as an alert over the home screen.
            ASSERT_NO_FATAL_FAILURE(scriptAccountReplies(QStringLiteral("/login"), 1));
            ASSERT_NO_FATAL_FAILURE(scriptAccountReplies(QStringLiteral("/account"), 20));
            ASSERT_TRUE(ui.type(QStringLiteral("passwordField"), demoPassword));
            ASSERT_TRUE(ui.click(QStringLiteral("loginButton")));
            ASSERT_TRUE(steps.waitUntilShown(QStringLiteral("homeScreen")));
            ASSERT_TRUE(steps.waitUntilShown(QStringLiteral("alertPanel")));
            ASSERT_EQ(ui.textOf(QStringLiteral("alertButton2")), QStringLiteral("Close"));
            ASSERT_TRUE(ui.click(QStringLiteral("alertButton2")));
            ASSERT_TRUE(steps.waitUntilGone(QStringLiteral("alertPanel")));
            ASSERT_TRUE(steps.waitForText(QStringLiteral("cardName"), configurationName));
            ASSERT_TRUE(steps.waitForText(QStringLiteral("statusText"), QStringLiteral("Not running")));
            steps.settle();
            ui.shoot(QStringLiteral("03-home"));

            // Connect: the tunnel really carries traffic.
            ASSERT_TRUE(ui.click(QStringLiteral("connectButton")));
            ASSERT_TRUE(steps.waitForHomeStatus(Connected, sessionTimeoutMs))
                << qPrintable(ui.textOf(QStringLiteral("statusText"))) << qPrintable(service->output());
            EXPECT_EQ(ui.textOf(QStringLiteral("statusText")), QStringLiteral("Connected to ") + configurationName);
            EXPECT_EQ(service->openvpnChildren().size(), 1);
            ASSERT_TRUE(pingThroughTunnel()) << "no answer through the tunnel";

            // The ping's bytes and the connected time reach the stored accumulators with the
            // service's reports, and the account page shows the traffic against the limit.
            std::optional<VPNStatisticsModel> statistics;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    statistics = SettingsManager(settingsPath()).fetchVPNStatisticsModel();
                    return statistics && statistics->data && statistics->data->accumulator > 0 && statistics->time
                        && statistics->time->accumulator > 0;
                },
                statisticsTimeoutMs))
                << "no traffic in the settings file";
            EXPECT_EQ(statistics->data->limit, quint64(dataLimit));
            EXPECT_EQ(statistics->data->usage, 0u);
            ui.shoot(QStringLiteral("04-connected"));

            ASSERT_TRUE(ui.click(QStringLiteral("menuButton")));
            ASSERT_TRUE(steps.waitUntilShown(QStringLiteral("accountScreen")));
            QString expectedData;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    auto const stored = SettingsManager(settingsPath()).fetchVPNStatisticsModel();
                    expectedData = VPNStatisticsModule::formatData(stored->data->usage + stored->data->accumulator)
                        + QStringLiteral(" / 10.00 MB");
                    return steps.valueText(QStringLiteral("dataLimit")) == expectedData;
                },
                screenTimeoutMs))
                << "the account page shows " << qPrintable(steps.valueText(QStringLiteral("dataLimit")))
                << ", the store holds " << qPrintable(expectedData);
            EXPECT_NE(expectedData, QStringLiteral("0.00 B / 10.00 MB"));
            EXPECT_TRUE(steps.valueText(QStringLiteral("accountName")).contains(demoEmail))
                << qPrintable(steps.valueText(QStringLiteral("accountName")));
            steps.settle();
            ui.shoot(QStringLiteral("05-account"));
            ASSERT_TRUE(ui.click(QStringLiteral("menuButton")));
            ASSERT_TRUE(steps.waitUntilGone(QStringLiteral("accountScreen")));

            // The service stops mid-session: its session ends with it, and the window shows the
            // lost link.
            ASSERT_NO_FATAL_FAILURE(stopService());
            EXPECT_FALSE(QFile::exists(servicePath()));
            // The socket reports the service's close as an error before the close itself, so either
            // of the link's two texts may come first; only the first is shown while the link is down.
            QStringList const linkLossTexts { QStringLiteral("Cannot connect to the local service"),
                QStringLiteral("The local service closed the connection") };
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return linkLossTexts.contains(ui.textOf(QStringLiteral("errorText"))); }, screenTimeoutMs))
                << "the error line reads: " << qPrintable(ui.textOf(QStringLiteral("errorText")));
            ASSERT_TRUE(steps.waitForHomeStatus(Idle, screenTimeoutMs));
            EXPECT_EQ(ui.textOf(QStringLiteral("statusText")), QStringLiteral("Not running"));
            EXPECT_FALSE(linkUp());
            EXPECT_FALSE(vpnModule()->property("isVPNAvailable").toBool());
            EXPECT_TRUE(steps.waitForErrorBanner());
            ui.shoot(QStringLiteral("06-service-lost"));

            // It comes back: the program finds it again and connects through it.
            ASSERT_NO_FATAL_FAILURE(startService());
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return vpnModule()->property("isVPNAvailable").toBool(); }, screenTimeoutMs))
                << "the program did not find the service again";
            ASSERT_TRUE(ui.click(QStringLiteral("connectButton")));
            ASSERT_TRUE(steps.waitForHomeStatus(Connected, sessionTimeoutMs))
                << qPrintable(ui.textOf(QStringLiteral("statusText"))) << qPrintable(service->output());
            ASSERT_TRUE(pingThroughTunnel()) << "no answer through the tunnel after the service came back";
            steps.settle();
            ui.shoot(QStringLiteral("07-reconnected"));

            // Disconnect: the session and its management socket are gone.
            ASSERT_TRUE(ui.click(QStringLiteral("connectButton")));
            ASSERT_TRUE(steps.waitForHomeStatus(Idle, sessionTimeoutMs));
            EXPECT_EQ(ui.textOf(QStringLiteral("statusText")), QStringLiteral("Not running"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return service->openvpnChildren().isEmpty(); }, sessionTimeoutMs));
            EXPECT_TRUE(QTest::qWaitFor([&] { return socketsUnderRun().isEmpty(); }, screenTimeoutMs))
                << qPrintable(socketsUnderRun().join(QLatin1Char(' ')));
            steps.settle();
            ui.shoot(QStringLiteral("08-disconnected"));

            // Sign-out from the account page: the service hears of it, the startup screen follows.
            EXPECT_TRUE(service->logText().contains(QStringLiteral("VPN_CONNECT")));
            logoutsBeforeSignOut = countOf(service->output(), logoutReceived);
            ASSERT_TRUE(ui.click(QStringLiteral("menuButton")));
            ASSERT_TRUE(steps.waitUntilShown(QStringLiteral("logoutButton")));
            steps.settle();
            ASSERT_TRUE(ui.click(QStringLiteral("logoutButton")));
            ASSERT_TRUE(steps.waitUntilShown(QStringLiteral("startupScreen")));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return countOf(service->output(), logoutReceived) > logoutsBeforeSignOut; }, screenTimeoutMs))
                << "the service heard of no sign-out";
            // The service acts on it: the signed-out user's session logs are gone.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !service->logText().contains(QStringLiteral("VPN_CONNECT")); }, screenTimeoutMs));
            steps.settle();
            ui.shoot(QStringLiteral("09-signed-out"));
            // Nothing of the account's servers is offered any more: not on screen, not by the
            // configurations the screens read, not in the tray menu.
            QStringList const shown = visibleTexts(window->contentItem());
            EXPECT_FALSE(shown.contains(configurationName)) << qPrintable(shown.join(QStringLiteral(" | ")));
            QObject* configurations = QCoreApplication::instance()->findChild<ConfigurationsModule*>();
            EXPECT_TRUE(configurations->property("configurations").toList().isEmpty());
            EXPECT_FALSE(configurations->property("selected").isValid());
            QJSValue const trayState = window->property("trayIcon")
                                           .value<QObject*>()
                                           ->property("presenter")
                                           .value<QJSValue>()
                                           .property(QStringLiteral("state"));
            EXPECT_TRUE(trayState.property(QStringLiteral("configuration")).isNull())
                << qPrintable(trayState.property(QStringLiteral("configuration")).toString());
            EXPECT_FALSE(trayState.property(QStringLiteral("vpnAvailable")).toBool());

            // Quit from the tray menu, as the user does.
            EXPECT_EQ(ui.failures(), 0);
            QObject* tray = window->property("trayIcon").value<QObject*>();
            ASSERT_TRUE(tray);
            QJSValue presenter = tray->property("presenter").value<QJSValue>();
            QJSValue const quit = presenter.property(QStringLiteral("quitClicked")).callWithInstance(presenter);
            ASSERT_FALSE(quit.isError()) << qPrintable(quit.toString());
        },
        &scenarioRan);
    ASSERT_TRUE(scenarioRan) << "the program showed no window (is another instance running?)";
    if (HasFatalFailure()) {
        return;
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(QFile::exists(commandSocketPath()));

    // Exactly one sign-out notice reached the service for the user's sign-out, and none on quitting.
    EXPECT_EQ(countOf(service->output(), logoutReceived), logoutsBeforeSignOut + 1) << qPrintable(service->output());

    // What the settings file keeps after sign-out: the installation's registration, and the review
    // and rating records when there are any; the account and everything fetched for it are gone.
    SettingsManager stored(settingsPath());
    EXPECT_TRUE(stored.fetchProviderModel().has_value());
    EXPECT_FALSE(stored.fetchAccountModel().has_value());
    EXPECT_FALSE(stored.fetchSettingsModel().has_value());
    EXPECT_FALSE(stored.fetchVPNStatisticsModel().has_value());
    EXPECT_FALSE(stored.fetchConfigurationListModel().has_value());
    EXPECT_FALSE(stored.fetchAvailableConfigurationsListModel().has_value());
    EXPECT_FALSE(stored.fetchNotificationListModel().has_value());
    EXPECT_FALSE(stored.fetchPlatformLinksListModel().has_value());
    EXPECT_FALSE(stored.fetchBannerModel().has_value());
    QSettings file(settingsPath(), QSettings::IniFormat);
    QStringList const allowed { QStringLiteral("encrypted_provider"), QStringLiteral("encrypted_review_state"),
        QStringLiteral("encrypted_vpn_ratings") };
    for (QString const& key : file.allKeys()) {
        EXPECT_TRUE(allowed.contains(key)) << "the settings file still holds " << qPrintable(key);
    }

    // The next start finds the registration and no account: the program tells the service nothing.
    int const logoutsBeforeRestart = countOf(service->output(), logoutReceived);
    int const restartExitCode = ProgramRun::run(
        programPath, suffix,
        [&](QQuickWindow* window) {
            WindowSteps steps(window);
            ASSERT_TRUE(steps.waitUntilShown(QStringLiteral("startupScreen")));
            ASSERT_TRUE(QTest::qWaitFor(linkUp, screenTimeoutMs)) << "the program never reached the service";
            steps.settle();
            steps.driver.shoot(QStringLiteral("10-next-start"));
        },
        &scenarioRan);
    ASSERT_TRUE(scenarioRan);
    EXPECT_EQ(restartExitCode, 0);
    // Without an account the start refreshes the server list once; it is stored, yet offered to nobody.
    SettingsManager afterRestart(settingsPath());
    auto const refreshed = afterRestart.fetchConfigurationListModel();
    ASSERT_TRUE(refreshed.has_value());
    ASSERT_EQ(refreshed->size(), 1u);
    EXPECT_EQ(refreshed->front().name, configurationName.toStdString());
    EXPECT_FALSE(afterRestart.fetchAvailableConfigurationsListModel().has_value());
    EXPECT_FALSE(afterRestart.fetchAccountModel().has_value());
    EXPECT_EQ(countOf(service->output(), logoutReceived), logoutsBeforeRestart) << qPrintable(service->output());

    // No session, socket or openvpn outlives the runs.
    EXPECT_TRUE(service->openvpnChildren().isEmpty());
    ASSERT_NO_FATAL_FAILURE(stopService());
    EXPECT_FALSE(QFile::exists(servicePath()));
    EXPECT_TRUE(socketsUnderRun().isEmpty()) << qPrintable(socketsUnderRun().join(QLatin1Char(' ')));
    QStringList const left = processesInNamespace(testbed->clientNamespace());
    EXPECT_TRUE(left.isEmpty()) << "still running in the client namespace: " << qPrintable(left.join(QLatin1Char(' ')));
}

} // namespace

int main(int argc, char** argv)
{
    // The program's tray probe is this program started again; it is the program and nothing else.
    for (int index = 1; index < argc; ++index) {
        if (qstrcmp(argv[index], "--test-tray-icon") == 0) {
            return ProgramEntry::main(argc, argv);
        }
    }
    if (::geteuid() != 0) {
        std::printf("SKIPPED: needs root\n");
        return 77;
    }
    programPath = argv[0];
    Crypto::initialize();
    ProgramRun::installHook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
