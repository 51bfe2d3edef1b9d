/*
 * Tests ConfigurationsModule on a backend fixture: how each configuration is flattened into a
 * QVariantMap, how the selection falls back and is stored in settings, when the periodic update
 * timer is created, what on-demand refreshes report, and how upgrade signals of its UpdateRequest
 * children are relayed. Storing a list and an account in settings is what the module reacts to, so
 * tests drive it through those stores and watch its signals.
 */
#include "BackendFixture.h"
#include "api/UpdateRequest.h"
#include "app/modules/ConfigurationsModule.h"

#include <QSignalSpy>
#include <QTimer>

namespace {

class ConfigurationsModuleTest : public BackendFixture
{
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        module = std::make_unique<ConfigurationsModule>(network, settings.get());
    }

    void TearDown() override
    {
        module.reset();
        BackendFixture::TearDown();
    }

    // Builds `count` tags named tag0, tag1 and so on with one colour; each create() result is
    // dereferenced directly.
    static std::vector<ConfigurationTagModel> tags(int count)
    {
        std::vector<ConfigurationTagModel> result;
        for (int index = 0; index < count; ++index) {
            result.push_back(*ConfigurationTagModel::create("tag" + std::to_string(index), "#00ff00"));
        }
        return result;
    }

    // The list is stored before the account; the selection test sees two configurationsChanged
    // emissions from these two stores.
    void storeAccountAndList(std::vector<ConfigurationModel> list)
    {
        settings->storeConfigurationListModel(list);
        settings->storeAccountModel(emailAccount());
    }

    std::unique_ptr<ConfigurationsModule> module;
};

TEST_F(ConfigurationsModuleTest, NothingStoredGivesAnEmptyListAndNoSelection)
{
    EXPECT_EQ(module->getConfigurations().toList(), QVariantList());
    EXPECT_FALSE(module->getSelected().isValid());
}

// Ten keys: uid, name, country, is_paid, tags_count and five tag slots; with seven tags tags_count
// is 7 but only tag_0 to tag_4 exist, and with none each slot holds empty name and colour.
TEST_F(ConfigurationsModuleTest, EachConfigurationIsAFlatMapWithFiveTagSlots)
{
    const QVariantMap seven = serializeConfiguration(configuration("seven", tags(7)));
    EXPECT_EQ(seven.value("uid").toString(), QStringLiteral("seven"));
    EXPECT_EQ(seven.value("name").toString(), QStringLiteral("Server seven"));
    EXPECT_EQ(seven.value("country").toString(), QStringLiteral("NL"));
    EXPECT_EQ(seven.value("is_paid"), QVariant(false));
    EXPECT_EQ(seven.value("tags_count"), QVariant(7));
    for (int index = 0; index < 5; ++index) {
        const QVariantMap tag = seven.value(QStringLiteral("tag_%1").arg(index)).toMap();
        EXPECT_EQ(tag.value("name").toString(), QStringLiteral("tag%1").arg(index));
        EXPECT_EQ(tag.value("color").toString(), QStringLiteral("#00ff00"));
    }
    EXPECT_FALSE(seven.contains(QStringLiteral("tag_5")));
    EXPECT_EQ(seven.size(), 10);

    const QVariantMap none = serializeConfiguration(configuration("none"));
    EXPECT_EQ(none.value("tags_count"), QVariant(0));
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(none.value(QStringLiteral("tag_%1").arg(index)).toMap(),
            QVariantMap({ { "name", QString() }, { "color", QString() } }));
    }

    // Subscriber-only configurations are not marked as paid either.
    const auto paid = *ConfigurationModel::create("paid", "Paid", "DE", ConfigurationFlags::ShowSubscriber, {},
        *ConfigurationOpenVPNModel::create("client\n", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, ConfigurationOpenVPNFlags::None));
    EXPECT_EQ(serializeConfiguration(paid).value("is_paid"), QVariant(false));
}

// Before any choice the first configuration is shown; the choice of b writes settings with that
// uid only, and later fields already stored survive a select.
TEST_F(ConfigurationsModuleTest, SelectionFallsBackToTheFirstAvailableConfiguration)
{
    QSignalSpy configurationsChanged(module.get(), &ConfigurationsModule::configurationsChanged);
    QSignalSpy selectedChanged(module.get(), &ConfigurationsModule::selectedChanged);
    storeAccountAndList({ configuration("a"), configuration("b") });
    EXPECT_EQ(configurationsChanged.count(), 2);
    const QVariantList list = module->getConfigurations().toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(1).toMap().value("uid").toString(), QStringLiteral("b"));
    EXPECT_EQ(module->getSelected().toMap().value("uid").toString(), QStringLiteral("a"));

    // A first choice creates the settings with the kill switch off and nothing connected.
    module->doSelect(QStringLiteral("b"));
    EXPECT_EQ(selectedChanged.count(), 1);
    EXPECT_EQ(settings->fetchSettingsModel(), SettingsModel::create("b", std::nullopt, false, std::nullopt));
    EXPECT_EQ(module->getSelected().toMap().value("uid").toString(), QStringLiteral("b"));

    // An unknown uid is stored as it is and shows the first configuration.
    settings->storeSettingsModel(SettingsModel::create("b", "a", true, at(1700000000)));
    module->doSelect(QStringLiteral("gone"));
    EXPECT_EQ(settings->fetchSettingsModel(), SettingsModel::create("gone", "a", true, at(1700000000)));
    EXPECT_EQ(module->getSelected().toMap().value("uid").toString(), QStringLiteral("a"));
    // The count rises by two across storing the settings and selecting the unknown uid.
    EXPECT_EQ(selectedChanged.count(), 3);
}

// The timer is absent until the first update finishes; 21600000 ms is 6 × 3600 × 1000, repeating.
TEST_F(ConfigurationsModuleTest, SignInUpdatesAndTheEndOfTheFirstUpdateCreatesTheTimerOnce)
{
    QSignalSpy selectedChanged(module.get(), &ConfigurationsModule::selectedChanged);
    // Even a failed update arms the 6-hour timer.
    backend.script(
        QStringLiteral("service"), QStringLiteral("/update"), { StandinAccountService::body(404, QString()) });
    module->onUserLoggedIn();
    EXPECT_EQ(module->getUpdateTimer(), nullptr);
    ASSERT_TRUE(selectedChanged.wait(30000));
    QTimer* timer = module->getUpdateTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 21600000);

    // A second sign-in runs another update but reuses the same timer, leaving one direct QTimer
    // child.
    module->onUserLoggedIn();
    ASSERT_TRUE(selectedChanged.wait(30000));
    EXPECT_EQ(module->getUpdateTimer(), timer);
    EXPECT_EQ(module->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    EXPECT_EQ(backend.requests(QStringLiteral("/update")).size(), 2);

    module->onUserLoggedOut();
    EXPECT_EQ(module->getUpdateTimer(), nullptr);
}

// A refresh reports success or failure through its own signals only, changes no selection and
// never creates the update timer.
TEST_F(ConfigurationsModuleTest, RefreshOnDemandReportsItsOwnOutcomeOnly)
{
    QSignalSpy selectedChanged(module.get(), &ConfigurationsModule::selectedChanged);
    QSignalSpy succeed(module.get(), &ConfigurationsModule::onRefreshingConfigurationsSucceed);
    QSignalSpy failed(module.get(), &ConfigurationsModule::onRefreshingConfigurationsFailed);

    module->doRefreshConfigurations();
    ASSERT_TRUE(succeed.wait(30000));
    EXPECT_EQ(selectedChanged.count(), 0);
    EXPECT_EQ(module->getUpdateTimer(), nullptr);

    backend.script(
        QStringLiteral("service"), QStringLiteral("/update"), { StandinAccountService::body(404, QString()) });
    module->doRefreshConfigurations();
    ASSERT_TRUE(failed.wait(30000));
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    EXPECT_EQ(succeed.count(), 1);
    EXPECT_EQ(selectedChanged.count(), 0);
    EXPECT_EQ(module->getUpdateTimer(), nullptr);
}

// The refresh and the sign-in each leave an UpdateRequest child, so emitting on both yields two of
// every relayed signal with URLs intact.
TEST_F(ConfigurationsModuleTest, RelaysTheFourUpgradeSignalsOfEveryUpdate)
{
    QSignalSpy automatic(module.get(), &ConfigurationsModule::automaticUpdateAvailable);
    QSignalSpy manual(module.get(), &ConfigurationsModule::manualUpdateAvailable);
    QSignalSpy forceAutomatic(module.get(), &ConfigurationsModule::forceAutomaticUpgrade);
    QSignalSpy forceManual(module.get(), &ConfigurationsModule::forceManualUpgrade);
    module->doRefreshConfigurations();
    module->onUserLoggedIn();
    const auto requests = module->findChildren<UpdateRequest*>();
    ASSERT_EQ(requests.size(), 2);
    for (UpdateRequest* request : requests) {
        emit request->automaticUpdateAvailable();
        emit request->manualUpdateAvailable(QStringLiteral("https://example.invalid/get"));
        emit request->forceAutomaticUpgrade();
        emit request->forceManualUpgrade(QStringLiteral("https://example.invalid/must"));
    }
    EXPECT_EQ(automatic.count(), 2);
    EXPECT_EQ(forceAutomatic.count(), 2);
    ASSERT_EQ(manual.count(), 2);
    EXPECT_EQ(manual.at(0).at(0).toString(), QStringLiteral("https://example.invalid/get"));
    ASSERT_EQ(forceManual.count(), 2);
    EXPECT_EQ(forceManual.at(1).at(0).toString(), QStringLiteral("https://example.invalid/must"));
}

} // namespace
