#include "CompressedBodies.h"
#include "IconFixtures.h"
#include "LumatrelBuildSettings.h"
#include "StandinRequestFixture.h"
#include "api/IconImage.h"
#include "api/PlatformLinksRequest.h"
#include "models/RecordClock.h"
#include "store/SettingsManager.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

using ApiTestSupport::waitFor;
using IconFixtures::encoded;
using IconFixtures::filled;
using Standin = StandinAccountService;

namespace {

QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// The PNG grown to this size by a text chunk of spaces inside it.
QByteArray paddedPng(QByteArray const& png, int size)
{
    int const text = size - png.size() - 12 - 2;
    return IconFixtures::withPngChunks(png, IconFixtures::plainText("p", QByteArray(text, ' ')));
}

// 64 by 48 pixels of noise: much for an encoder to code, so its entropy-coded data holds stuffed
// bytes (0xff 0x00).
QImage noisyImage()
{
    QImage image(64, 48, QImage::Format_RGB32);
    quint32 seed = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, seed >> 8);
        }
    }
    return image;
}

QByteArray noisyJpeg()
{
    return encoded(noisyImage(), "JPEG");
}

// An icon file whose directory says 16 by 16 pixels and whose one image is the given PNG.
QByteArray ico(QByteArray const& png)
{
    QByteArray data = QByteArray::fromHex("000001000100"
                                          "1010000001002000");
    quint32 const size = static_cast<quint32>(png.size());
    for (int shift = 0; shift < 32; shift += 8) {
        data += static_cast<char>((size >> shift) & 0xff);
    }
    data += QByteArray::fromHex("16000000") + png;
    return data;
}

// A 16 by 16 pixel drawing that shows another image.
QByteArray svgShowing(QString const& address)
{
    return QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                          R"(width="16" height="16"><image width="16" height="16" xlink:href="%1"/></svg>)")
        .arg(address)
        .toUtf8();
}

// An icon reply: these bytes, and as many spaces after them as padding (an image decoder stops at
// the image's end).
QJsonObject iconReply(QByteArray const& data, int padding = 0, double delay = 0)
{
    return QJsonObject { { "status", 200 }, { "base64", QString::fromLatin1(data.toBase64()) }, { "pad", padding },
        { "delay", delay } };
}

class PlatformLinksRequestTest : public StandinRequestFixture
{
protected:
    void SetUp() override
    {
        StandinRequestFixture::SetUp();
        ASSERT_TRUE(dataHome.isValid());
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
        iconFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        ASSERT_TRUE(iconFolder.startsWith(dataHome.path()));
    }

    void TearDown() override
    {
        qunsetenv("XDG_DATA_HOME");
        StandinRequestFixture::TearDown();
    }

    QString icon(QString const& name) const { return standin.serviceBase + "/icons/" + name; }

    QByteArray link(QString const& name, QString const& iconAddress) const
    {
        return QStringLiteral(R"({"name": "%1", "icon": "%2", "url": "https://lumatrel.com/%1"})")
            .arg(name, iconAddress)
            .toUtf8();
    }

    // Runs one fetch with this reply (the stand-in's default when empty) and counts the stores.
    bool fetch(QByteArray const& json = QByteArray())
    {
        if (!json.isEmpty() && !reply("service", "/platformsbar", json)) {
            return false;
        }
        PlatformLinksRequest request(&manager, store());
        QSignalSpy completed(&request, &PlatformLinksRequest::completed);
        QSignalSpy failed(&request, &PlatformLinksRequest::failed);
        QSignalSpy stores(store(), &SettingsManager::platformLinksListModelChanged);
        request.execute();
        bool const ended = waitFor([&] { return completed.count() + failed.count() > 0; });
        storeCount = stores.count();
        return ended && completed.count() == 1;
    }

    std::vector<PlatformLinkModel> storedLinks()
    {
        auto const stored = store()->fetchPlatformLinksListModel();
        return stored ? stored->platformLinks : std::vector<PlatformLinkModel>();
    }

    QString fileOf(std::string const& name)
    {
        for (auto const& stored : storedLinks()) {
            if (stored.name == name) {
                return QString::fromStdString(stored.iconFile.value_or(std::string()));
            }
        }
        return QString();
    }

    int iconGets(QString const& prefix)
    {
        int count = 0;
        for (auto const& entry : standin.log()) {
            auto const object = entry.toObject();
            count += object.value("method").toString() == "GET" && object.value("path").toString().startsWith(prefix);
        }
        return count;
    }

    QStringList iconFiles() const { return QDir(iconFolder).entryList(QDir::Files); }

    QTemporaryDir dataHome;
    QString iconFolder;
    int storeCount = 0;
};

QRegularExpression const uuidName("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}\\.png$");

} // namespace

TEST_F(PlatformLinksRequestTest, OnlyChangedIconsAreDownloadedAndObsoleteFilesGo)
{
    // First fetch: both icons of the stand-in's default bar.
    ASSERT_TRUE(fetch());
    EXPECT_EQ(storeCount, 1);
    EXPECT_EQ(iconGets("/icons/"), 2);
    auto const android = fileOf("Android");
    auto const windows = fileOf("Windows");
    for (auto const& file : { android, windows }) {
        EXPECT_EQ(QFileInfo(file).absolutePath(), iconFolder) << file.toStdString();
        EXPECT_TRUE(uuidName.match(QFileInfo(file).fileName()).hasMatch()) << file.toStdString();
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().startsWith("\x89PNG"));
    }
    EXPECT_NE(android, windows);

    // The same bar again: nothing is fetched, the files stay.
    ASSERT_TRUE(fetch());
    EXPECT_EQ(iconGets("/icons/"), 2);
    EXPECT_EQ(fileOf("Android"), android);
    EXPECT_EQ(fileOf("Windows"), windows);
    EXPECT_EQ(iconFiles().size(), 2);

    // Android's icon moved: a new file; the old one is deleted once the list is stored. Windows is gone.
    bool oldFilesAtStore = false;
    auto const watch = QObject::connect(store(), &SettingsManager::platformLinksListModelChanged,
        [&] { oldFilesAtStore = QFileInfo::exists(android) && QFileInfo::exists(windows); });
    ASSERT_TRUE(fetch("{\"platforms\": [" + link("Android", icon("android-2.png")) + "]}"));
    QObject::disconnect(watch);
    EXPECT_TRUE(oldFilesAtStore);
    EXPECT_EQ(iconGets("/icons/"), 3);
    EXPECT_NE(fileOf("Android"), android);
    EXPECT_TRUE(QFileInfo::exists(fileOf("Android")));
    EXPECT_FALSE(QFileInfo::exists(android));
    EXPECT_FALSE(QFileInfo::exists(windows));
    EXPECT_EQ(iconFiles(), QStringList { QFileInfo(fileOf("Android")).fileName() });

    // No bar at all: an empty list is stored and every icon file goes.
    ASSERT_TRUE(fetch(R"({"other": []})"));
    EXPECT_EQ(storeCount, 1);
    auto const stored = store()->fetchPlatformLinksListModel();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->platformLinks.empty());
    EXPECT_TRUE(iconFiles().isEmpty());
}

// Three downloads end in any order; the list is stored once, after the last, with the two icons that
// arrived. The failed one leaves its link without a file.
TEST_F(PlatformLinksRequestTest, OneStoreAfterTheLastDownload)
{
    QByteArray const slowIcon = png(3, 2);
    ASSERT_TRUE(standin.script("service", "/icons/slow.png", { iconReply(slowIcon, 0, 0.5) }));
    ASSERT_TRUE(standin.script("service", "/icons/missing.png", { Standin::body(404, "missing") }));
    ASSERT_TRUE(fetch("{\"platforms\": [" + link("Fast", icon("fast.png")) + "," + link("Slow", icon("slow.png")) + ","
        + link("Broken", icon("missing.png")) + "]}"));
    EXPECT_EQ(storeCount, 1);
    EXPECT_EQ(iconGets("/icons/"), 3);

    auto const links = storedLinks();
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].name, "Fast");
    EXPECT_TRUE(links[0].iconFile);
    EXPECT_EQ(links[1].name, "Slow");
    ASSERT_TRUE(links[1].iconFile);
    QFile slow(QString::fromStdString(*links[1].iconFile));
    ASSERT_TRUE(slow.open(QIODevice::ReadOnly));
    EXPECT_EQ(slow.readAll(), slowIcon);
    EXPECT_EQ(links[2].name, "Broken");
    EXPECT_EQ(links[2].iconUrl, icon("missing.png").toStdString());
    EXPECT_FALSE(links[2].iconFile);
    EXPECT_EQ(iconFiles().size(), 2);

    // The failed icon is not fetched again while its address stays the same.
    ASSERT_TRUE(fetch("{\"platforms\": [" + link("Broken", icon("missing.png")) + "]}"));
    EXPECT_EQ(iconGets("/icons/"), 3);
    EXPECT_FALSE(storedLinks().at(0).iconFile);
}

// Icons come from the web only: a local or relative address starts no download and reads nothing.
TEST_F(PlatformLinksRequestTest, OnlyWebAddressesAreFetched)
{
    QTemporaryDir secrets;
    QFile secret(secrets.filePath("secret.png"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("do not copy");
    secret.close();
    auto const fileUrl = QUrl::fromLocalFile(secret.fileName()).toString();

    ASSERT_TRUE(fetch("{\"platforms\": [" + link("File", fileUrl) + "," + link("Data", "data:image/png;base64,iVBO")
        + "," + link("Resource", "qrc:/icon.png") + "," + link("Relative", "icons/android.png") + ","
        + link("Ftp", "ftp://127.0.0.1/icon.png") + "]}"));
    EXPECT_EQ(storeCount, 1);
    EXPECT_EQ(iconGets("/"), 0);
    EXPECT_TRUE(iconFiles().isEmpty());
    // Not even attempted: no download was started for any of them.
    for (auto const& line : ApiTestSupport::logLines("NETWORK")) {
        EXPECT_FALSE(line.contains("secret.png") || line.contains("data:") || line.contains("qrc:")
            || line.contains("ftp:") || line.contains("'icons/android.png'"))
            << line.toStdString();
    }
    auto const links = storedLinks();
    ASSERT_EQ(links.size(), 5u);
    for (auto const& stored : links) {
        EXPECT_TRUE(stored.iconUrl) << stored.name;
        EXPECT_FALSE(stored.iconFile) << stored.name;
    }
}

TEST_F(PlatformLinksRequestTest, TheFileNameKeepsTheCompleteSuffix)
{
    ASSERT_TRUE(fetch("{\"platforms\": [" + link("Store", icon("app.store.png")) + "," + link("Bare", icon("plain"))
        + "," + link("Escaped", icon("x.png%2F..%2F..%2Fescape")) + "]}"));
    EXPECT_TRUE(fileOf("Store").endsWith(".store.png")) << fileOf("Store").toStdString();
    EXPECT_TRUE(fileOf("Bare").endsWith("}.")) << fileOf("Bare").toStdString();
    // A slash decoded out of the address never leads outside the icon folder.
    EXPECT_EQ(QFileInfo(fileOf("Escaped")).absolutePath(), iconFolder) << fileOf("Escaped").toStdString();
    EXPECT_EQ(iconFiles().size(), 3);
}

TEST_F(PlatformLinksRequestTest, StoredLinksKeepTheirStateAndForeignFilesStay)
{
    // A stored link whose icon file vanished keeps its address and is not fetched again.
    QTemporaryDir elsewhere;
    QFile foreign(elsewhere.filePath("foreign.png"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.close();
    store()->storePlatformLinksListModel(PlatformLinksListModel::create(RecordClock::now(),
        { *PlatformLinkModel::create("Vanished", icon("vanished.png").toStdString(), std::nullopt, "https://x"),
            *PlatformLinkModel::create(
                "Foreign", icon("foreign.png").toStdString(), foreign.fileName().toStdString(), "https://y") }));

    ASSERT_TRUE(fetch("{\"platforms\": [" + link("Vanished", icon("vanished.png")) + "]}"));
    EXPECT_EQ(iconGets("/icons/"), 0);
    auto const links = storedLinks();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_FALSE(links[0].iconFile);
    // Only files inside this application's own folder are ever deleted.
    EXPECT_TRUE(QFileInfo::exists(foreign.fileName()));
}

// An unchanged link reuses its stored icon only while the window would show it: a file cut short
// (a run that ended while writing it) or one an older version kept whole that the checks now refuse
// counts as missing, and the icon is fetched again; its old file goes with the stored list.
TEST_F(PlatformLinksRequestTest, StoredIconsTheWindowWouldNotShowAreFetchedAgain)
{
    using namespace IconFixtures;
    QByteArray const jpeg = encoded(filled(16, 16), "JPEG");
    struct Case
    {
        char const* name;
        QByteArray stored; // empty: the downloaded file stays as it is
        bool fetchedAgain;
    };
    QList<Case> const cases {
        { "intact", QByteArray(), false },
        { "png-cut-short", png(16, 16).chopped(20), true },
        { "jpeg-cut-short", jpeg.left(jpeg.size() / 2), true },
        { "png-with-compressed-text", withPngChunks(png(16, 16), compressedText("Comment", "kept by an older version")),
            true },
        { "jpeg-component-in-two-scans", jpegScanPerComponent(jpegScan(1, 0x00, QByteArray::fromHex("2bffd02b"))),
            true },
        { "bmp", encoded(filled(16, 16), "BMP"), true },
    };
    QByteArray bar = "{\"platforms\": [";
    for (auto const& row : cases) {
        QString const name = QString::fromLatin1(row.name);
        bar += link(name, icon(name + ".png")) + (&row == &cases.last() ? "]}" : ",");
    }
    ASSERT_TRUE(fetch(bar));
    ASSERT_EQ(iconGets("/icons/"), cases.size());
    QMap<QString, QString> before;
    for (auto const& row : cases) {
        QString const file = fileOf(row.name);
        ASSERT_FALSE(file.isEmpty()) << row.name;
        before.insert(row.name, file);
        if (!row.stored.isEmpty()) {
            QFile damaged(file);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate)) << row.name;
            damaged.write(row.stored);
        }
    }

    ASSERT_TRUE(fetch(bar));
    int fetchedAgain = 0;
    for (auto const& row : cases) {
        QString const file = fileOf(row.name);
        fetchedAgain += row.fetchedAgain;
        EXPECT_EQ(iconGets("/icons/" + QString::fromLatin1(row.name)), row.fetchedAgain ? 2 : 1) << row.name;
        EXPECT_EQ(file != before.value(row.name), row.fetchedAgain) << row.name;
        EXPECT_TRUE(IconImage::mayShow(file)) << row.name;
        EXPECT_EQ(QFileInfo::exists(before.value(row.name)), !row.fetchedAgain) << row.name;
    }
    EXPECT_EQ(iconGets("/icons/"), cases.size() + fetchedAgain);
    EXPECT_EQ(iconFiles().size(), cases.size());
}

// A failed fetch, or a bar past the reply bound: nothing is stored, fetched or deleted.
TEST_F(PlatformLinksRequestTest, AFailedFetchKeepsTheListAndItsFiles)
{
    ASSERT_TRUE(fetch());
    auto const before = store()->fetchPlatformLinksListModel();
    QByteArray const newBar = "{\"platforms\": [" + link("New", icon("new.png")) + "]}";
    QJsonObject const oversizedBar = QJsonDocument::fromJson(newBar).object();
    // The whole bar inflates from it, but the stream stops before its end.
    QJsonObject const cutShortBar
        = CompressedBodies::encodedReply(CompressedBodies::gzip(newBar).chopped(8), QStringLiteral("gzip"));
    for (auto const& reply : { Standin::body(404, "gone"),
             QJsonObject { { "status", 200 }, { "json", oversizedBar }, { "pad", LUMATREL_REPLY_MAX_BYTES } },
             cutShortBar }) {
        ASSERT_TRUE(standin.script("service", "/platformsbar", { reply }));
        EXPECT_FALSE(fetch());
        EXPECT_EQ(storeCount, 0);
        EXPECT_EQ(store()->fetchPlatformLinksListModel(), before);
        EXPECT_EQ(iconFiles().size(), 2);
    }
    EXPECT_EQ(iconGets("/icons/"), 2);
}

// Only a PNG or JPEG image within the icon bound becomes a file: one past the bound, one too large to
// decode safely, any other format (whose size Qt would read from elsewhere than the pixels, or which
// names other files) and a body that is no image leave their link without a file, and nothing in the
// folder. What a decoder would read beyond the file's own bytes is never let through: a PNG is kept
// without its compressed text (and without a second colour profile), and a JPEG with more scans than
// its coding needs (than its components in sequential coding, than the scan bound in progressive), or
// with a second frame, is refused, and so is a file of either format without its end marker. What
// follows the end marker is cut off.
TEST_F(PlatformLinksRequestTest, OnlyImagesWithinTheBoundAreKept)
{
    using namespace IconFixtures;
    QByteArray const small = png(16, 16);
    QByteArray const svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">)"
                           R"(<rect width="24" height="24" fill="#2e7d32"/></svg>)";
    QByteArray const jpeg = encoded(filled(16, 16), "JPEG");
    QByteArray const wide = png(LUMATREL_ICON_MAX_SIDE + 1, 1);
    QTemporaryDir elsewhere;
    QFile localImage(elsewhere.filePath("local.png"));
    ASSERT_TRUE(localImage.open(QIODevice::WriteOnly));
    localImage.write(small);
    localImage.close();

    // Qt's own writer puts a colour space into a profile, and a text of more than 40 characters into
    // compressed text.
    QImage described = filled(16, 16);
    described.setColorSpace(QColorSpace::DisplayP3);
    described.setText(QStringLiteral("Description"), QString(100, QLatin1Char('x')));
    QByteArray const fromQt = encoded(described, "PNG");
    QByteArray const qtText = pngChunkOf(fromQt, "zTXt");
    ASSERT_FALSE(qtText.isEmpty());
    ASSERT_FALSE(pngChunkOf(fromQt, "iCCP").isEmpty());
    QByteArray const plainTexts = plainText("Title", "Lumatrel") + internationalText("Author", "Lumatrel", false);
    QByteArray const texts = withPngChunks(fromQt, plainTexts);
    // Each text inflates a thousandfold; the second profile is the same as the first.
    QByteArray const inflating = withPngChunks(fromQt,
        plainTexts + compressedText("Comment", QByteArray(1 << 20, 'x'))
            + internationalText("Comment", QByteArray(1 << 20, 'x'), true) + pngChunkOf(fromQt, "iCCP"));
    QImage profiled = filled(16, 16);
    profiled.setColorSpace(QColorSpace::DisplayP3);
    QByteArray const jpegWithProfile = encoded(profiled, "JPEG");
    QByteArray const noisy = noisyJpeg();
    ASSERT_TRUE(noisy.contains(QByteArray::fromHex("ff00")));
    QByteArray const progressive = encoded(noisyImage(), "JPEG", true);
    QByteArray const progressiveGrey = encoded(noisyImage().convertToFormat(QImage::Format_Grayscale8), "JPEG", true);
    QByteArray const atTheScanBound = jpegProgressive(LUMATREL_ICON_MAX_JPEG_SCANS);

    struct Case
    {
        char const* name;
        QJsonObject reply;
        qint64 keptSize; // 0: no file
    };
    QList<Case> const cases {
        { "at-the-bound", iconReply(paddedPng(small, LUMATREL_ICON_MAX_BYTES)), LUMATREL_ICON_MAX_BYTES },
        { "past-the-bound", iconReply(paddedPng(small, LUMATREL_ICON_MAX_BYTES + 1)), 0 },
        { "far-past-the-bound", iconReply(small, 100 << 20), 0 },
        { "html", Standin::body(200, "<html><body>Not found</body></html>"), 0 },
        { "empty", Standin::body(200, ""), 0 },
        { "too-wide", iconReply(wide), 0 },
        { "too-high", iconReply(png(1, LUMATREL_ICON_MAX_SIDE + 1)), 0 },
        { "jpeg", iconReply(jpeg), jpeg.size() },
        { "jpeg-too-wide", iconReply(encoded(filled(LUMATREL_ICON_MAX_SIDE + 1, 1), "JPEG")), 0 },
        { "jpeg-progressive", iconReply(progressive), progressive.size() },
        { "jpeg-progressive-grey", iconReply(progressiveGrey), progressiveGrey.size() },
        { "jpeg-progressive-at-the-scan-bound", iconReply(atTheScanBound), atTheScanBound.size() },
        // Each scan is decoded over the whole image: scans without number would cost without bound.
        { "jpeg-progressive-past-the-scan-bound", iconReply(jpegProgressive(LUMATREL_ICON_MAX_JPEG_SCANS + 1)), 0 },
        { "jpeg-progressive-component-without-its-scan", iconReply(jpegProgressive(10, 3, 2)), 0 },
        { "png-cut-short", iconReply(small.left(small.size() / 2)), 0 },
        { "svg", iconReply(svg), 0 },
        { "svg-showing-a-large-image", iconReply(svgShowing("data:image/png;base64," + wide.toBase64())), 0 },
        { "svg-showing-a-local-file", iconReply(svgShowing(QUrl::fromLocalFile(localImage.fileName()).toString())), 0 },
        // The directory's size is what Qt would check; the image inside is past the bound.
        { "ico-holding-a-large-image", iconReply(ico(wide)), 0 },
        { "ico", iconReply(ico(small)), 0 },
        { "bmp", iconReply(encoded(filled(16, 16), "BMP")), 0 },
        { "png-with-a-profile-and-texts", iconReply(texts), texts.size() - qtText.size() },
        { "png-with-texts-that-inflate", iconReply(inflating), texts.size() - qtText.size() },
        // What follows the end is cut off, as a decoder ignores it.
        { "png-after-its-end", iconReply(small + "more"), small.size() },
        { "png-with-texts-that-inflate-after-its-end", iconReply(inflating + "\n"), texts.size() - qtText.size() },
        { "png-without-its-end", iconReply(small.chopped(12)), 0 },
        { "png-chunk-past-the-file", iconReply(withPngChunks(small, bigEndian32(0x7ffffff0) + "tEXt" + "text")), 0 },
        { "jpeg-with-a-profile", iconReply(jpegWithProfile), jpegWithProfile.size() },
        { "jpeg-with-stuffed-bytes", iconReply(noisy), noisy.size() },
        { "jpeg-scan-per-component", iconReply(jpegScanPerComponent()), jpegScanPerComponent().size() },
        { "jpeg-component-in-two-scans",
            iconReply(jpegScanPerComponent(jpegScan(1, 0x00, QByteArray::fromHex("2bffd02b")))), 0 },
        { "jpeg-second-frame", iconReply(jpeg.chopped(2) + jpeg.mid(2)), 0 },
        { "jpeg-after-its-end", iconReply(jpeg + "more"), jpeg.size() },
        { "jpeg-progressive-after-its-end", iconReply(progressive + "\r\n"), progressive.size() },
        { "jpeg-without-its-end", iconReply(jpeg.chopped(2)), 0 },
    };
    // One reply keeps only so many icons: the rows go in batches.
    for (int first = 0; first < cases.size(); first += LUMATREL_ICON_MAX_COUNT) {
        QList<Case> const batch = cases.mid(first, LUMATREL_ICON_MAX_COUNT);
        QByteArray bar = "{\"platforms\": [";
        for (auto const& row : batch) {
            QString const name = QString::fromLatin1(row.name);
            ASSERT_TRUE(standin.script("service", "/icons/" + name, { row.reply }));
            bar += link(name, icon(name)) + (&row == &batch.last() ? "]}" : ",");
        }
        ASSERT_TRUE(fetch(bar));
        EXPECT_EQ(storeCount, 1);

        QStringList kept;
        for (auto const& row : batch) {
            QString const file = fileOf(row.name);
            if (row.keptSize == 0) {
                EXPECT_TRUE(file.isEmpty()) << row.name;
                continue;
            }
            EXPECT_EQ(QFileInfo(file).size(), row.keptSize) << row.name;
            EXPECT_FALSE(QImage(file).isNull()) << row.name;
            kept << QFileInfo(file).fileName();
        }
        QStringList files = iconFiles();
        files.sort();
        kept.sort();
        EXPECT_EQ(files.join(' ').toStdString(), kept.join(' ').toStdString());
        EXPECT_EQ(storedLinks().size(), static_cast<std::size_t>(batch.size()));
    }
}

// One reply keeps icons for its first links only: a bar is a handful of links, and each icon may be
// as large as the icon bound. Links past it keep their address and no file, and are not fetched.
TEST_F(PlatformLinksRequestTest, OneReplyKeepsABoundedNumberOfIcons)
{
    int const links = LUMATREL_ICON_MAX_COUNT + 4;
    QByteArray bar = "{\"platforms\": [";
    for (int index = 0; index < links; ++index) {
        QString const name = QStringLiteral("link-%1").arg(index);
        bar += link(name, icon(name + ".png")) + (index + 1 < links ? "," : "]}");
    }
    ASSERT_TRUE(fetch(bar));
    EXPECT_EQ(iconGets("/icons/"), LUMATREL_ICON_MAX_COUNT);
    auto const stored = storedLinks();
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(links));
    for (int index = 0; index < links; ++index) {
        EXPECT_EQ(stored[index].iconFile.has_value(), index < LUMATREL_ICON_MAX_COUNT) << index;
        EXPECT_TRUE(stored[index].iconUrl) << index;
    }
    EXPECT_EQ(iconFiles().size(), LUMATREL_ICON_MAX_COUNT);

    // The same bar, its last kept link moved to the end: the icons of the first links are kept, and the
    // moved link's file goes with the bound.
    auto const movedFile = fileOf("link-0");
    bar = "{\"platforms\": [";
    for (int index = 1; index <= links; ++index) {
        QString const name = QStringLiteral("link-%1").arg(index % links);
        bar += link(name, icon(name + ".png")) + (index < links ? "," : "]}");
    }
    ASSERT_TRUE(fetch(bar));
    EXPECT_EQ(iconGets("/icons/"), LUMATREL_ICON_MAX_COUNT);
    EXPECT_TRUE(fileOf("link-0").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(movedFile));
    EXPECT_EQ(iconFiles().size(), LUMATREL_ICON_MAX_COUNT - 1);
}

// Icon files that a run ended before it stored its list (a download's temporary file among them) are
// removed with the next stored list. Whatever else shares the application's folder stays, and so does
// a link named like an icon: only the icon folder's own files are removed, never what they point to.
TEST_F(PlatformLinksRequestTest, IconFilesTheStoredListDoesNotNameAreRemoved)
{
    ASSERT_TRUE(fetch());
    QStringList const named = iconFiles();
    ASSERT_EQ(named.size(), 2);

    QTemporaryDir elsewhere;
    QString const outside = elsewhere.filePath("outside.png");
    QStringList const leftOver { "{0f8e5d2c-4b1a-4c3e-9f7d-2a6b8c0d1e2f}.png",
        "{1a2b3c4d-5e6f-4a8b-9c0d-1e2f3a4b5c6d}.png.Xy12Ab", "{2b3c4d5e-6f7a-4b9c-8d1e-2f3a4b5c6d7e}." };
    QStringList const others { "lumatrel.2024-01-01.log", "notes.png", "{3c4d5e6f-7a8b-4c0d-9e2f-3a4b5c6d7e8f}" };
    QStringList paths { outside };
    for (auto const& name : leftOver + others) {
        paths << QDir(iconFolder).filePath(name);
    }
    for (auto const& path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(png(1, 1));
    }
    QString const link = QDir(iconFolder).filePath("{4d5e6f7a-8b9c-4d1e-8f3a-4b5c6d7e8f9a}.png");
    ASSERT_TRUE(QFile::link(outside, link));
    ASSERT_TRUE(QDir(iconFolder).mkdir("{5e6f7a8b-9c0d-4e2f-9a4b-5c6d7e8f9a0b}.png"));

    // The same bar: nothing is downloaded, the list is stored again.
    ASSERT_TRUE(fetch());
    EXPECT_EQ(iconGets("/icons/"), 2);
    QStringList expected = named + others;
    expected.sort();
    QStringList remaining = QDir(iconFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    remaining.removeAll(QFileInfo(link).fileName());
    EXPECT_EQ(remaining.join(' ').toStdString(), expected.join(' ').toStdString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo(QDir(iconFolder).filePath("{5e6f7a8b-9c0d-4e2f-9a4b-5c6d7e8f9a0b}.png")).isDir());
}

// A list stored while another request's downloads are under way leaves the icons that request has
// already written: it names them in the list it stores when its last download ends.
TEST_F(PlatformLinksRequestTest, AnotherRequestsDownloadedIconsStay)
{
    QJsonObject held = iconReply(png(2, 2));
    held.insert("until_release", true);
    ASSERT_TRUE(standin.script("service", "/icons/held.png", { held }));
    ASSERT_TRUE(reply("service", "/platformsbar",
        "{\"platforms\": [" + link("Fast", icon("fast.png")) + "," + link("Held", icon("held.png")) + "]}"));
    PlatformLinksRequest slower(&manager, store());
    QSignalSpy slowerCompleted(&slower, &PlatformLinksRequest::completed);
    slower.execute();
    ASSERT_TRUE(waitFor([&] { return iconFiles().size() == 1 && standin.requests("/icons/held.png").size() == 1; }));

    ASSERT_TRUE(fetch(R"({"platforms": []})"));
    EXPECT_EQ(iconFiles().size(), 1);

    ASSERT_TRUE(standin.release());
    ASSERT_TRUE(waitFor([&] { return slowerCompleted.count() == 1; }));
    auto const links = storedLinks();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_TRUE(links[0].iconFile) << links[0].name;
    EXPECT_TRUE(links[1].iconFile) << links[1].name;
    EXPECT_EQ(iconFiles().size(), 2);
}
