#include "BackendFixture.h"
#include "app/modules/PlatformLinksModule.h"

#include <QFile>
#include <QSignalSpy>

namespace {

class PlatformLinksModuleTest : public BackendFixture
{
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        module = std::make_unique<PlatformLinksModule>(network, settings.get());
    }

    void TearDown() override
    {
        module.reset();
        BackendFixture::TearDown();
    }

    QString existingFile(const QString& name)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

    std::unique_ptr<PlatformLinksModule> module;
};

TEST_F(PlatformLinksModuleTest, NothingStoredOrNoLinksShowsNoBar)
{
    EXPECT_FALSE(module->getShowPlatformLinks());
    EXPECT_EQ(module->getPlatformLinks().toList(), QVariantList());
    settings->storePlatformLinksListModel(PlatformLinksListModel::create(at(1700000000), {}));
    EXPECT_FALSE(module->getShowPlatformLinks());
    EXPECT_EQ(module->getPlatformLinks().toList(), QVariantList());
}

TEST_F(PlatformLinksModuleTest, EachLinkIsAMapWithItsIconAsAFileAddress)
{
    QSignalSpy changed(module.get(), &PlatformLinksModule::platformLinksChanged);
    const QString icon = existingFile(QStringLiteral("android.png"));
    settings->storePlatformLinksListModel(PlatformLinksListModel::create(at(1700000000),
        { *PlatformLinkModel::create(
              "Android", std::string("https://x.invalid/a.png"), icon.toStdString(), "https://x.invalid/android"),
            *PlatformLinkModel::create(
                "Web", std::string("https://x.invalid/w.png"), std::nullopt, "https://x.invalid/web") }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(module->getShowPlatformLinks());
    const QVariantList links = module->getPlatformLinks().toList();
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links.at(0).toMap(),
        QVariantMap({ { "name", "Android" }, { "click_url", "https://x.invalid/android" },
            { "icon_file", QStringLiteral("file:///") + icon } }));
    EXPECT_TRUE(links.at(0).toMap().value("icon_file").toString().startsWith(QStringLiteral("file:////")));
    EXPECT_EQ(links.at(1).toMap(), QVariantMap({ { "name", "Web" }, { "click_url", "https://x.invalid/web" } }));

    settings->storePlatformLinksListModel(std::nullopt);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(module->getShowPlatformLinks());
}

TEST_F(PlatformLinksModuleTest, ResourcePathLosesItsColonBeforeTheFilePrefix)
{
    settings->storePlatformLinksListModel(PlatformLinksListModel::create(at(1700000000),
        { *PlatformLinkModel::create(
            "Embedded", std::nullopt, std::string(":/vpnclient.qm"), "https://x.invalid/e") }));
    const QVariantList links = module->getPlatformLinks().toList();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.at(0).toMap().value("icon_file").toString(), QStringLiteral("file:////vpnclient.qm"));
}

TEST_F(PlatformLinksModuleTest, SignInAnnouncesAtOnceAndAgainWhenTheRequestHasStored)
{
    QSignalSpy changed(module.get(), &PlatformLinksModule::platformLinksChanged);
    module->onUserLoggedIn();
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return changed.count() == 2; }, 30000));
    const QVariantList links = module->getPlatformLinks().toList();
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links.at(0).toMap().value("name").toString(), QStringLiteral("Android"));
}

} // namespace
