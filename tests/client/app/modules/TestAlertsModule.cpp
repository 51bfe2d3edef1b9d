#include "LoggerManager.h"
#include "LumatrelBuildSettings.h"
#include "PipelineFixture.h"
#include "StandinAccountService.h"
#include "UrlRecorder.h"
#include "api/BackendUrls.h"
#include "app/modules/AlertsModule.h"
#include "app/modules/ConfigurationsModule.h"
#include "models/RecordClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>

namespace {

using std::chrono::seconds;

// The configurations module is built first because the alerts module takes it as a constructor
// argument, and TearDown destroys the two in reverse order before the base fixture.
class AlertsModuleTest : public PipelineFixture
{
protected:
    void SetUp() override
    {
        PipelineFixture::SetUp();
        ASSERT_TRUE(backend.isRunning());
        BackendUrls::setBasesForTesting(backend.apiBase, backend.serviceBase);
        configurations = std::make_unique<ConfigurationsModule>(network, settings.get());
        module = std::make_unique<AlertsModule>(network, settings.get(), client.get(), configurations.get());
    }

    void TearDown() override
    {
        // The alerts module goes first because it was handed a raw pointer to the configurations
        // module.
        module.reset();
        configurations.reset();
        BackendUrls::setBasesForTesting(QString(), QString());
        PipelineFixture::TearDown();
    }

    // The service reports the server of the connection, as it does once connected.
    void reportServer(const QString& uid, const QString& address)
    {
        ASSERT_TRUE(service->waitForClient());
        // The spy is attached before the information is sent so the emission cannot be missed, and
        // waiting for it means the client has the server before any connection() call.
        QSignalSpy information(client.get(), &ClientImpl::vpnInformation);
        service->endpoint->sendVPNInformation(uid, address);
        ASSERT_TRUE(ProcessSupport::waitFor([&] { return information.count() == 1; }));
    }

    // A connection from `start` lasting `duration`; true when it raised the rating prompt.
    bool connection(long long start, long long duration)
    {
        QSignalSpy prompt(module.get(), &AlertsModule::showVPNRatingAlert);
        {
            // Connect and disconnect run under separate fixed clocks; the inner scope ends the
            // first one, so the module sees exactly `duration` seconds between the two calls, and
            // the spy counts prompts from either call.
            RecordClock::FixedNow now(at(start));
            module->onVPNConnected();
        }
        RecordClock::FixedNow now(at(start + duration));
        module->onVPNDisconnected();
        return prompt.count() == 1;
    }

    // Gives nullopt both when no ratings list is stored and when uid has no entry; the count check
    // keeps at() from throwing.
    std::optional<VPNRatingModel> rating(const std::string& uid)
    {
        const auto ratings = settings->fetchVPNRatingsListModel();
        if (!ratings || ratings->ratings.count(uid) == 0) {
            return std::nullopt;
        }
        return ratings->ratings.at(uid);
    }

    // Runs the application's event loop until something quits it; false when nothing did.
    static bool quitsWithin(int timeoutMs)
    {
        bool timedOut = false;
        QTimer guard;
        guard.setSingleShot(true);
        // The guard both flags the timeout and exits the loop, so only a quit coming from
        // elsewhere returns true; the local timer dies with the function and cannot fire later.
        QObject::connect(&guard, &QTimer::timeout, [&] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        guard.start(timeoutMs);
        QCoreApplication::exec();
        return !timedOut;
    }

    StandinAccountService backend;
    std::unique_ptr<ConfigurationsModule> configurations;
    std::unique_ptr<AlertsModule> module;
};

// Base time in seconds; tests pass offsets from it to at() so every check and rating date is
// predictable.
const long long day0 = 1800000000;

// 1800 seconds exactly neither prompts nor stores anything; 1801 prompts and stores the reported
// address with the disconnect time as check date and no answer yet.
TEST_F(AlertsModuleTest, RatingPromptNeedsMoreThanHalfAnHour)
{
    reportServer(QStringLiteral("cfg-1"), QStringLiteral("10.0.0.1"));
    EXPECT_FALSE(connection(day0, 1800));
    EXPECT_FALSE(rating("cfg-1"));
    EXPECT_TRUE(connection(day0, 1801));
    const auto stored = rating("cfg-1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->serverIP, "10.0.0.1");
    EXPECT_EQ(stored->checkDate, at(day0 + 1801));
    EXPECT_FALSE(stored->ratingDate);
    EXPECT_FALSE(stored->isGood);
    EXPECT_FALSE(stored->message);
}

// 2592000 is 30 × 86400; each connection lasts 3600 s, so the last two end at prompted + 2592000
// and prompted + 2592001, and the window is measured from the stored check date to the disconnect
// time.
TEST_F(AlertsModuleTest, RatingPromptAtMostOnceIn30DaysPerConfiguration)
{
    reportServer(QStringLiteral("cfg-1"), QStringLiteral("10.0.0.1"));
    ASSERT_TRUE(connection(day0, 3600));
    const long long prompted = day0 + 3600;
    // A connection ending one day after the prompt is blocked.
    EXPECT_FALSE(connection(prompted + 86400, 3600));
    // Exactly 30 days after the prompt still blocks; one second more does not.
    EXPECT_FALSE(connection(prompted + 2592000 - 3600, 3600));
    EXPECT_TRUE(connection(prompted + 2592000 + 1 - 3600, 3600));
    EXPECT_EQ(rating("cfg-1")->checkDate, at(prompted + 2592001));
}

// A second configuration reported through the same service path gets its own entry, and its prompt
// two hours later is not blocked by cfg-1's window.
TEST_F(AlertsModuleTest, AnotherConfigurationHasItsOwnWindow)
{
    reportServer(QStringLiteral("cfg-1"), QStringLiteral("10.0.0.1"));
    ASSERT_TRUE(connection(day0, 3600));
    QSignalSpy information(client.get(), &ClientImpl::vpnInformation);
    service->endpoint->sendVPNInformation(QStringLiteral("cfg-2"), QStringLiteral("10.0.0.2"));
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return information.count() == 1; }));
    EXPECT_TRUE(connection(day0 + 7200, 3600));
    EXPECT_TRUE(rating("cfg-1"));
    EXPECT_EQ(rating("cfg-2")->serverIP, "10.0.0.2");
}

// An answer sets both check and rating date to the current time, emits the sent alert once and
// posts a single request to the backend's /review.
TEST_F(AlertsModuleTest, AnswerIsSentStoredAndAcknowledgedAtOnce)
{
    reportServer(QStringLiteral("cfg-1"), QStringLiteral("10.0.0.1"));
    ASSERT_TRUE(connection(day0, 3600));
    QSignalSpy sent(module.get(), &AlertsModule::showVPNRatingSentAlert);
    {
        RecordClock::FixedNow now(at(day0 + 4000));
        module->doVPNRatingResult(true, QStringLiteral("fast and steady"));
    }
    EXPECT_EQ(sent.count(), 1);
    const auto stored = rating("cfg-1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->checkDate, at(day0 + 4000));
    EXPECT_EQ(stored->ratingDate, at(day0 + 4000));
    EXPECT_EQ(stored->isGood, true);
    EXPECT_EQ(stored->message, std::string("fast and steady"));
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return backend.requests(QStringLiteral("/review")).size() == 1; }));

    // A new prompt after the window replaces the verdict; an empty message is stored as none.
    ASSERT_TRUE(connection(day0 + 4000 + 2592001, 3600));
    // EXPECT_FALSE on the optional checks that the new prompt cleared the verdict, whereas the
    // EXPECT_EQ against false below checks a stored negative verdict.
    EXPECT_FALSE(rating("cfg-1")->isGood);
    module->doVPNRatingResult(false, QString());
    EXPECT_EQ(rating("cfg-1")->isGood, false);
    EXPECT_FALSE(rating("cfg-1")->message);
    EXPECT_EQ(sent.count(), 2);
}

// With an empty address the prompt still shows, but no ratings list is created and an answer emits
// no sent alert.
TEST_F(AlertsModuleTest, WithoutAServerAddressThePromptShowsButNothingIsKept)
{
    reportServer(QStringLiteral("cfg-1"), QString());
    EXPECT_TRUE(connection(day0, 3600));
    EXPECT_FALSE(settings->fetchVPNRatingsListModel());
    QSignalSpy sent(module.get(), &AlertsModule::showVPNRatingSentAlert);
    module->doVPNRatingResult(true, QStringLiteral("good"));
    EXPECT_EQ(sent.count(), 0);
    EXPECT_FALSE(settings->fetchVPNRatingsListModel());
}

// Without any reported configuration there is no uid to rate, so an hour-long connection raises no
// prompt.
TEST_F(AlertsModuleTest, NoConfigurationReportedMeansNoPrompt)
{
    EXPECT_FALSE(connection(day0, 3600));
}

// 864001 is ten days (864000 s) plus one; after Later, 604800 s (one week) still blocks the prompt
// and one second more shows it again, while browser.opened lists the addresses the module asked to
// open.
TEST_F(AlertsModuleTest, ReviewPromptFollowsTheStoredSchedule)
{
    UrlRecorder browser;
    QSignalSpy review(module.get(), &AlertsModule::showReviewAlert);
    {
        RecordClock::FixedNow now(at(day0));
        module->onVPNConnected();
    }
    EXPECT_EQ(review.count(), 0);
    {
        RecordClock::FixedNow now(at(day0 + 864001));
        module->onVPNConnected();
    }
    EXPECT_EQ(review.count(), 1);
    {
        // Later postpones the prompt by a week.
        RecordClock::FixedNow now(at(day0 + 864001));
        module->doReviewLater();
    }
    {
        RecordClock::FixedNow now(at(day0 + 864001 + 604800));
        module->onVPNConnected();
    }
    EXPECT_EQ(review.count(), 1);
    {
        RecordClock::FixedNow now(at(day0 + 864001 + 604801));
        module->onVPNConnected();
    }
    EXPECT_EQ(review.count(), 2);

    module->doReviewNow();
    EXPECT_EQ(browser.opened, QStringList({ QStringLiteral(LUMATREL_WEB_SITE_URL "/review") }));
    EXPECT_TRUE(std::holds_alternative<ReviewStateModelDone>(settings->fetchReviewStateModel()->state));
}

// Each of the four configurations signals comes out of the alerts module once, with the URL
// argument passed through unchanged.
TEST_F(AlertsModuleTest, RelaysTheUpgradeAlertsOfTheConfigurationsModule)
{
    QSignalSpy automatic(module.get(), &AlertsModule::automaticUpdateAvailable);
    QSignalSpy manual(module.get(), &AlertsModule::manualUpdateAvailable);
    QSignalSpy forceAutomatic(module.get(), &AlertsModule::forceAutomaticUpgrade);
    QSignalSpy forceManual(module.get(), &AlertsModule::forceManualUpgrade);
    emit configurations->automaticUpdateAvailable();
    emit configurations->manualUpdateAvailable(QStringLiteral("https://example.invalid/a"));
    emit configurations->forceAutomaticUpgrade();
    emit configurations->forceManualUpgrade(QStringLiteral("https://example.invalid/b"));
    EXPECT_EQ(automatic.count(), 1);
    EXPECT_EQ(forceAutomatic.count(), 1);
    EXPECT_EQ(manual.at(0).at(0).toString(), QStringLiteral("https://example.invalid/a"));
    EXPECT_EQ(forceManual.at(0).at(0).toString(), QStringLiteral("https://example.invalid/b"));
}

// The updater lies outside the program: a stand-in in its place notes its arguments.
class UpdaterStandIn
{
public:
    // Writes a shell script at the updater path that appends its arguments as one line to a log in
    // a temporary folder, with owner read, write and execute permissions so it can be run.
    UpdaterStandIn()
    {
        record = folder.filePath(QStringLiteral("updater.log"));
        QFile script(AlertsModule::updaterPath());
        script.open(QIODevice::WriteOnly);
        script.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(record).toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Removing the script keeps later tests, such as the one asserting no updater exists, from
    // finding it.
    ~UpdaterStandIn() { QFile::remove(AlertsModule::updaterPath()); }

    // One entry per updater start; a missing log yields an empty list, meaning the script never
    // ran.
    QStringList starts() const
    {
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir folder;
    QString record;
};

// Commands from the connection are cleared so only those caused by the upgrade count; the 10 ms
// slack allows for timer granularity against quitDelayMs.
TEST_F(AlertsModuleTest, AutomaticUpgradeWhileConnectedDisconnectsStartsTheUpdaterAndQuits)
{
    UpdaterStandIn updater;
    storeConnectableSetup();
    ASSERT_TRUE(connectThroughTheService());
    service->commands.clear();

    QElapsedTimer elapsed;
    elapsed.start();
    module->doAutomaticUpgrade();
    EXPECT_TRUE(quitsWithin(10000));
    EXPECT_GE(elapsed.elapsed(), AlertsModule::quitDelayMs - 10);
    EXPECT_TRUE(ProcessSupport::waitFor([&] { return updater.starts() == QStringList({ "--updater" }); }));
    EXPECT_TRUE(service->waitForCommand(QStringLiteral("VPN_DISCONNECT")));
}

// While idle the upgrade sends the service no command at all yet still runs the updater once.
TEST_F(AlertsModuleTest, AutomaticUpgradeWhileIdleSendsNoDisconnect)
{
    UpdaterStandIn updater;
    storeConnectableSetup();
    ASSERT_TRUE(service->waitForClient());
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return client->getStatus() == ClientImpl::Idle; }));
    module->doAutomaticUpgrade();
    EXPECT_TRUE(quitsWithin(10000));
    EXPECT_TRUE(ProcessSupport::waitFor([&] { return updater.starts().size() == 1; }));
    EXPECT_EQ(service->commands, QStringList());
}

// Resetting the service leaves the client Unavailable, and the upgrade must start the updater
// anyway.
TEST_F(AlertsModuleTest, UpgradeWithTheServiceUnavailableStillStartsTheUpdater)
{
    UpdaterStandIn updater;
    service.reset();
    ASSERT_EQ(client->getStatus(), ClientImpl::Unavailable);
    module->doAutomaticUpgrade();
    EXPECT_TRUE(quitsWithin(10000));
    EXPECT_TRUE(ProcessSupport::waitFor([&] { return updater.starts().size() == 1; }));
}

// Scans every file in the first log folder for the failure line, expecting exactly one that names
// the cleaned updater path and the reason.
TEST_F(AlertsModuleTest, AnUpdaterThatCannotStartIsLoggedAndTheProgramStillQuits)
{
    ASSERT_FALSE(QFile::exists(AlertsModule::updaterPath()));
    module->doAutomaticUpgrade();
    EXPECT_TRUE(quitsWithin(10000));
    QStringList logged;
    QDir const logs(LoggerManager::logFolders().value(0));
    for (QString const& name : logs.entryList(QDir::Files)) {
        QFile log(logs.filePath(name));
        if (log.open(QIODevice::ReadOnly)) {
            for (QString const& line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'))) {
                if (line.contains(QStringLiteral("Cannot start the updater"))) {
                    logged << line;
                }
            }
        }
    }
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QDir::cleanPath(AlertsModule::updaterPath()))) << logged[0].toStdString();
    EXPECT_TRUE(logged[0].contains(QStringLiteral(": no such file"))) << logged[0].toStdString();
}

// Only the https address reaches the browser; the file URL is refused, yet both calls end the
// event loop.
TEST_F(AlertsModuleTest, ManualUpgradeOpensOnlyAWebAddressAndQuitsEitherWay)
{
    UrlRecorder browser;
    module->doManualUpgrade(QStringLiteral("https://example.invalid/download"));
    EXPECT_TRUE(quitsWithin(10000));
    module->doManualUpgrade(QStringLiteral("file:///usr/bin/xterm"));
    EXPECT_TRUE(quitsWithin(10000));
    EXPECT_EQ(browser.opened, QStringList({ "https://example.invalid/download" }));
}

TEST_F(AlertsModuleTest, QuitFromTheTrayIsImmediate)
{
    // Deferred until the loop runs, because quitting while no event loop is running does nothing.
    QTimer::singleShot(0, [this] { module->doQuitApplication(); });
    EXPECT_TRUE(quitsWithin(10000));
}

} // namespace
