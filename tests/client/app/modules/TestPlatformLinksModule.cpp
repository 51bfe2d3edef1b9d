/*
 * Checks PlatformLinksModule, which turns the stored platform link list into a list of maps for
 * display, plus a flag saying whether to show the bar. It emits platformLinksChanged whenever the
 * list is stored. A link's local icon path is exposed as "icon_file" only if the file on disk
 * passes the format and size checks. Otherwise the key is left out and the link stays. The helpers
 * write test files into the fixture's folder and encode solid images. Signing in announces at once
 * and again when the backend's answer has been stored.
 */
#include "BackendFixture.h"
#include "IconFixtures.h"
#include "LumatrelBuildSettings.h"
#include "app/modules/PlatformLinksModule.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <iterator>
#include <vector>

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

    // Writes the bytes to the fixture folder under the given name and returns the full path. The
    // default content is a valid 16×16 PNG.
    QString existingFile(const QString& name, const QByteArray& content = image(16, 16, "PNG"))
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

    // Encodes a solid RGB32 image with Qt's writer in the named format ("PNG", "JPEG", "BMP").
    // Only the resulting bytes matter to the tests.
    static QByteArray image(int width, int height, const char* format)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return data;
    }

    std::unique_ptr<PlatformLinksModule> module;
};

TEST_F(PlatformLinksModuleTest, NothingStoredOrNoLinksShowsNoBar)
{
    // With nothing stored there is no bar and an empty list.
    EXPECT_FALSE(module->getShowPlatformLinks());
    EXPECT_EQ(module->getPlatformLinks().toList(), QVariantList());
    // A stored list with no links behaves like nothing stored.
    settings->storePlatformLinksListModel(PlatformLinksListModel::create(at(1700000000), {}));
    EXPECT_FALSE(module->getShowPlatformLinks());
    EXPECT_EQ(module->getPlatformLinks().toList(), QVariantList());
}

TEST_F(PlatformLinksModuleTest, EachLinkIsAMapWithItsIconAsAFileAddress)
{
    QSignalSpy changed(module.get(), &PlatformLinksModule::platformLinksChanged);
    const QString icon = existingFile(QStringLiteral("android.png"));
    // The third argument is the local icon path and the second is a remote icon address. The first
    // link has a local file and the second has none.
    settings->storePlatformLinksListModel(PlatformLinksListModel::create(at(1700000000),
        { *PlatformLinkModel::create(
              "Android", std::string("https://x.invalid/a.png"), icon.toStdString(), "https://x.invalid/android"),
            *PlatformLinkModel::create(
                "Web", std::string("https://x.invalid/w.png"), std::nullopt, "https://x.invalid/web") }));
    // One store gives exactly one change signal.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(module->getShowPlatformLinks());
    const QVariantList links = module->getPlatformLinks().toList();
    ASSERT_EQ(links.size(), 2);
    // The map holds only name, click_url and icon_file. The remote icon address never appears in
    // it.
    EXPECT_EQ(links.at(0).toMap(),
        QVariantMap({ { "name", "Android" }, { "click_url", "https://x.invalid/android" },
            { "icon_file", QStringLiteral("file:///") + icon } }));
    // The prefix is plain concatenation. An absolute path that already starts with "/" therefore
    // yields four slashes after "file:", as asserted here.
    EXPECT_TRUE(links.at(0).toMap().value("icon_file").toString().startsWith(QStringLiteral("file:////")));
    // A link without a local icon has no icon_file key at all, not an empty value.
    EXPECT_EQ(links.at(1).toMap(), QVariantMap({ { "name", "Web" }, { "click_url", "https://x.invalid/web" } }));

    // Storing nothing emits again and hides the bar.
    settings->storePlatformLinksListModel(std::nullopt);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(module->getShowPlatformLinks());
}

// The window shows only icon files that pass the checks a download passes: a file kept by an older
// version in another format, or with what a decoder would read beyond the file's own bytes (text
// that inflates, more scans than its coding needs), or with anything a download leaves out, or
// replaced since, is left out and its link shown without an icon.
TEST_F(PlatformLinksModuleTest, OnlyIconFilesThatPassTheChecksAreShown)
{
    using namespace IconFixtures;
    // Adding a Display P3 colour space embeds a colour profile, and the rows below check that a
    // profile alone does not exclude the icon.
    QImage profiled = filled(16, 16);
    profiled.setColorSpace(QColorSpace::DisplayP3);
    const QByteArray withProfile = encoded(profiled, "PNG");
    // Each row's name serves as the file name, the link name and the URL suffix. "shown" says
    // whether icon_file is expected.
    const struct
    {
        const char* name;
        QByteArray content;
        bool shown;
    } rows[] = {
        { "png", image(16, 16, "PNG"), true },
        { "jpeg", image(16, 16, "JPEG"), true },
        { "bmp", image(16, 16, "BMP"), false },
        { "svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"/>)", false },
        { "empty", QByteArray(), false },
        { "too-wide", image(LUMATREL_ICON_MAX_SIDE + 1, 1, "PNG"), false },
        { "past-the-bound", image(16, 16, "PNG") + QByteArray(LUMATREL_ICON_MAX_BYTES, ' '), false },
        { "png-with-a-profile-and-plain-text", withPngChunks(withProfile, plainText("Title", "Lumatrel")), true },
        { "png-with-compressed-text", withPngChunks(withProfile, compressedText("Comment", QByteArray(1 << 20, 'x'))),
            false },
        { "jpeg-scan-per-component", jpegScanPerComponent(), true },
        { "jpeg-component-in-two-scans", jpegScanPerComponent(jpegScan(1, 0x00, QByteArray::fromHex("2bffd02b"))),
            false },
        { "jpeg-progressive", encoded(filled(16, 16), "JPEG", true), true },
        { "jpeg-progressive-at-the-scan-bound", jpegProgressive(LUMATREL_ICON_MAX_JPEG_SCANS), true },
        { "jpeg-progressive-past-the-scan-bound", jpegProgressive(LUMATREL_ICON_MAX_JPEG_SCANS + 1), false },
        // A download keeps neither: what follows the end is cut off.
        { "png-after-its-end", image(16, 16, "PNG") + "\n", false },
        { "jpeg-after-its-end", image(16, 16, "JPEG") + "\n", false },
    };
    // Builds one link per row, pointing at a freshly written file with that row's content.
    std::vector<PlatformLinkModel> stored;
    for (const auto& row : rows) {
        const std::string name = row.name;
        stored.push_back(*PlatformLinkModel::create(name, "https://x.invalid/" + name,
            existingFile(QString::fromStdString(name), row.content).toStdString(), "https://x.invalid/" + name));
    }
    settings->storePlatformLinksListModel(PlatformLinksListModel::create(at(1700000000), stored));
    const QVariantList links = module->getPlatformLinks().toList();
    // Every row yields a link whether or not its icon is shown, and links keep the stored order.
    ASSERT_EQ(links.size(), static_cast<int>(std::size(rows)));
    for (int index = 0; index < links.size(); ++index) {
        // The streamed name identifies the failing row.
        EXPECT_EQ(links.at(index).toMap().contains("icon_file"), rows[index].shown) << rows[index].name;
        EXPECT_EQ(links.at(index).toMap().value("name").toString(), QString::fromLatin1(rows[index].name));
    }
}

TEST_F(PlatformLinksModuleTest, ResourcePathLosesItsColonBeforeTheFilePrefix)
{
    // The icon path here is a Qt resource path, and the link has no remote icon.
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
    // The first announcement happens synchronously on sign-in.
    EXPECT_EQ(changed.count(), 1);
    // The second comes once the backend's answer is stored. That answer holds two links, the first
    // named "Android".
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return changed.count() == 2; }, 30000));
    const QVariantList links = module->getPlatformLinks().toList();
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links.at(0).toMap().value("name").toString(), QStringLiteral("Android"));
}

} // namespace
