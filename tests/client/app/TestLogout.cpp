// The logout through the application's parts: the account module wipes the user's data, and the
// removal of the account signs every module out, the VPN module last-registered first.
#include "LoggerManager.h"
#include "PipelineFixture.h"
#include "app/ModulesList.h"
#include "app/modules/AccountModule.h"
#include "app/modules/VPNModule.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

// Parent folders are made first; the one byte written makes the file exist, and open or write
// failures are not checked.
QString writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return path;
}

QStringList logLines()
{
    QStringList lines;
    const QDir folder(LoggerManager::logFolders().value(0));
    for (const QString& name : folder.entryList({ QStringLiteral("*.log") }, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            // SkipEmptyParts drops the empty piece after the final newline and any blank lines.
            lines += QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
    }
    return lines;
}

class LogoutTest : public PipelineFixture
{
protected:
    // Both modules share the fixture's network, settings and client; account is registered before
    // VPN, which sets the order of sign-out.
    void SetUp() override
    {
        PipelineFixture::SetUp();
        account = std::make_unique<AccountModule>(network, settings.get(), &events);
        vpn = std::make_unique<VPNModule>(network, settings.get(), client.get());
        list = std::make_unique<ModulesList>(settings.get(), client.get());
        list->registerModule("ModuleAccount", account.get());
        list->registerModule("ModuleVPN", vpn.get());
        dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }

    // The list goes first and the modules before the fixture, so nothing still refers to a
    // destroyed module or to the fixture's objects.
    void TearDown() override
    {
        list.reset();
        vpn.reset();
        account.reset();
        PipelineFixture::TearDown();
    }

    // Every record the store keeps, the files that some of them name, and a log line.
    void storeEverything()
    {
        storeConnectableSetup();
        settings->storeSettingsModel(SettingsModel::create("cfg-1", std::nullopt, false, at(1700000000)));
        settings->storeVPNStatisticsModel(
            VPNStatisticsModel::create(VPNStatisticsEntryModel::create(3600, 60, 0), std::nullopt));
        settings->storeNotificationListModel(
            std::vector<NotificationModel> { *NotificationModel::create("n-1", false, at(1700000000), at(1700000000),
                at(1900000000), "Title", "Message", { *NotificationActionModel::create("OK", "close") }) });
        // The banner's file lies inside the application data folder, so the wipe should remove it.
        banner = writeFile(dataFolder + QStringLiteral("/banner.png"));
        settings->storeBannerModel(
            BannerModel::create("https://x.invalid/b.png", banner.toStdString(), "https://x.invalid"));
        icon = writeFile(dataFolder + QStringLiteral("/icons/android.png"));
        // This file lies outside the data folder, although a platform link names it.
        foreignFile = writeFile(folder.filePath(QStringLiteral("elsewhere/keep.png")));
        settings->storePlatformLinksListModel(PlatformLinksListModel::create(at(1700000000),
            { *PlatformLinkModel::create(
                  "Android", std::string("https://x.invalid/a.png"), icon.toStdString(), "https://x.invalid/android"),
                *PlatformLinkModel::create("Other", std::string("https://x.invalid/o.png"), foreignFile.toStdString(),
                    "https://x.invalid/other") }));
        settings->storeReviewStateModel(ReviewStateModel::create(ReviewStateModelDone()));
        settings->storeVPNRatingsListModel(VPNRatingsListModel::create({ { "cfg-1",
            *VPNRatingModel::create(
                "cfg-1", "10.0.0.1", at(1700000000), std::nullopt, std::nullopt, std::nullopt) } }));
        // expectWiped later looks for this line to show the logs were cleared.
        LoggerManager::instance()->logDebug(QStringLiteral("TEST"), QStringLiteral("before the logout"));
    }

    void expectWiped()
    {
        // Each of these records must be gone after the logout.
        for (const char* key : { SettingsManager::_accountModelKey, SettingsManager::_settingsModelKey,
                 SettingsManager::_configurationsModelKey, SettingsManager::_notificationsModelKey,
                 SettingsManager::_vpnStatisticsModelKey, SettingsManager::_bannerModelKey,
                 SettingsManager::_platformLinksListModelKey }) {
            EXPECT_FALSE(settings->hasKey(QString::fromLatin1(key))) << key;
        }
        // The registration, the review state and the ratings stay.
        for (const char* key : { SettingsManager::_providerModelKey, SettingsManager::_reviewStateModelKey,
                 SettingsManager::_vpnRatingsListModelKey }) {
            EXPECT_TRUE(settings->hasKey(QString::fromLatin1(key))) << key;
        }
        EXPECT_FALSE(QFile::exists(banner));
        EXPECT_FALSE(QFile::exists(icon));
        // Only named files inside the data folder are removed; the one elsewhere must remain.
        EXPECT_TRUE(QFile::exists(foreignFile));
        for (const QString& line : logLines()) {
            EXPECT_FALSE(line.endsWith(QStringLiteral("before the logout"))) << qPrintable(line);
        }
    }

    std::unique_ptr<AccountModule> account;
    std::unique_ptr<VPNModule> vpn;
    std::unique_ptr<ModulesList> list;
    QString dataFolder;
    QString banner;
    QString icon;
    QString foreignFile;
};

TEST_F(LogoutTest, WhileConnectedDisconnectsLogsTheServiceOutAndWipesTheUsersData)
{
    storeEverything();
    list->onApplicationStarted();
    ASSERT_TRUE(connectThroughTheService());
    // Connecting has put rows into the event list.
    ASSERT_GT(events.rowCount(), 0);
    // Cleared so the check after the logout sees only the commands the logout itself sent.
    service->commands.clear();

    QStringList order;
    QObject::connect(
        account.get(), &AccountModule::accountChanged, [&] { order << QStringLiteral("account removed"); });
    QObject::connect(account.get(), &AccountModule::logoutSucceed, [&] { order << QStringLiteral("succeed"); });
    account->doLogout();
    // The account is removed, and accountChanged fires, before logoutSucceed.
    EXPECT_EQ(order, QStringList({ "account removed", "succeed" }));

    ASSERT_TRUE(service->waitForCommand(QStringLiteral("VPN_LOGOUT")));
    // While connected, a disconnect goes out before the logout.
    EXPECT_EQ(service->commands, QStringList({ "VPN_DISCONNECT", "VPN_LOGOUT" }));
    expectWiped();
}

TEST_F(LogoutTest, WhileIdleEmptiesTheEventListAndOnlyLogsTheServiceOut)
{
    storeEverything();
    list->onApplicationStarted();
    ASSERT_TRUE(service->waitForClient());
    // The client must be Idle, so the logout sends no disconnect.
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return client->getStatus() == ClientImpl::Idle; }));
    events.message(QStringLiteral("an event"));

    account->doLogout();
    EXPECT_EQ(events.rowCount(), 0);
    ASSERT_TRUE(service->waitForCommand(QStringLiteral("VPN_LOGOUT")));
    EXPECT_EQ(service->commands, QStringList({ "VPN_LOGOUT" }));
    expectWiped();
}

TEST_F(LogoutTest, WithoutAStoredAccountStillClearsEverything)
{
    storeEverything();
    // With no account stored, the logout still succeeds once and wipes the same data.
    settings->storeAccountModel(std::nullopt);
    events.message(QStringLiteral("an event"));
    QSignalSpy succeed(account.get(), &AccountModule::logoutSucceed);

    account->doLogout();
    EXPECT_EQ(succeed.count(), 1);
    EXPECT_EQ(events.rowCount(), 0);
    expectWiped();
}

} // namespace
