/*
 * Tests platform links and their list: which icon sources a link keeps, how duplicate names are
 * handled, and how the list reads back. The fixture writes a small file into a temporary folder so
 * that one icon path exists and a sibling path does not. Whether an icon file exists is checked
 * both when a link is created and when a stored link is read, so deleting the file between the two
 * changes what is read.
 */
#include "StoreTestSupport.h"
#include "store/PlatformLinksListModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace StoreTestSupport;

namespace {

class PlatformLinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        iconFile = folder.filePath("icon.png").toStdString();
        QFile file(QString::fromStdString(iconFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The content does not matter; the file only has to exist.
        file.write("png");
    }

    QTemporaryDir folder;
    std::string iconFile;
};

} // namespace

TEST_F(PlatformLinksTest, CreateKeepsOnlyIconSourcesThatExist)
{
    auto const missingFile = folder.filePath("missing.png").toStdString();
    struct Case
    {
        char const* name;
        std::optional<std::string> iconUrl;
        std::optional<std::string> iconFile;
        bool expectLink;
        bool expectUrl;
        bool expectFile;
    } const cases[] = {
        { "no icon at all", std::nullopt, std::nullopt, false, false, false },
        { "empty icon texts", std::string(), std::string(), false, false, false },
        { "missing file only", std::nullopt, missingFile, false, false, false },
        { "missing file with address", std::string("https://icons/a.png"), missingFile, true, true, false },
        { "existing file only", std::nullopt, iconFile, true, false, true },
        { "both", std::string("https://icons/a.png"), iconFile, true, true, true },
    };
    for (auto const& row : cases) {
        auto const link = PlatformLinkModel::create("Android", row.iconUrl, row.iconFile, "https://store/app");
        ASSERT_EQ(link.has_value(), row.expectLink) << row.name;
        if (link) {
            EXPECT_EQ(link->iconUrl.has_value(), row.expectUrl) << row.name;
            EXPECT_EQ(link->iconFile.has_value(), row.expectFile) << row.name;
        }
    }
    EXPECT_FALSE(PlatformLinkModel::create("", "https://icons/a.png", std::nullopt, "https://store/app"));
    EXPECT_FALSE(PlatformLinkModel::create("Android", "https://icons/a.png", std::nullopt, ""));
}

TEST_F(PlatformLinksTest, ListKeepsTheFirstLinkOfEachName)
{
    auto const first = *PlatformLinkModel::create("Android", "https://icons/a.png", std::nullopt, "https://one");
    auto const twin = *PlatformLinkModel::create("Android", "https://icons/b.png", iconFile, "https://two");
    auto const other = *PlatformLinkModel::create("iOS", "https://icons/c.png", std::nullopt, "https://three");
    auto const list = PlatformLinksListModel::create(sampleTime(), { first, twin, other });
    ASSERT_TRUE(list);
    // The second Android link is dropped even though it has a file icon, because only the first
    // link with a given name is kept.
    EXPECT_EQ(list->platformLinks, (std::vector<PlatformLinkModel> { first, other }));

    // The date is taken from a serialized list, so it has the exact text form that deserialize
    // expects.
    auto const read = PlatformLinksListModel::deserialize(QVariantMap {
        { "retrieved_date",
            PlatformLinksListModel::create(sampleTime(), {})->serialize().toMap().value("retrieved_date") },
        { "platform_links", QVariantList { first.serialize(), twin.serialize(), other.serialize() } } });
    ASSERT_TRUE(read);
    EXPECT_EQ(read->platformLinks, (std::vector<PlatformLinkModel> { first, other }));
}

TEST_F(PlatformLinksTest, ReadBackAfterTheIconFilesWereDeleted)
{
    auto const withUrl = *PlatformLinkModel::create("Android", "https://icons/a.png", iconFile, "https://one");
    auto const fileOnly = *PlatformLinkModel::create("iOS", std::nullopt, iconFile, "https://two");
    auto const stored = PlatformLinksListModel::create(sampleTime(), { withUrl, fileOnly })->serialize();
    ASSERT_TRUE(QFile::remove(QString::fromStdString(iconFile)));

    auto const read = PlatformLinksListModel::deserialize(stored);
    ASSERT_TRUE(read);
    // The link that had only the deleted file is dropped, while the link that also had an address
    // stays, without its file.
    ASSERT_EQ(read->platformLinks.size(), 1u);
    EXPECT_EQ(read->platformLinks[0].name, "Android");
    EXPECT_FALSE(read->platformLinks[0].iconFile);
}

TEST_F(PlatformLinksTest, EmptyListRoundTripsAndADateIsRequired)
{
    auto const empty = PlatformLinksListModel::create(sampleTime(), {});
    auto const map = empty->serialize().toMap();
    EXPECT_EQ(map.value("platform_links").toList(), QVariantList());
    // An empty list still writes the platform_links key.
    ASSERT_TRUE(map.contains("platform_links"));
    EXPECT_EQ(PlatformLinksListModel::deserialize(map), empty);

    auto withoutDate = map;
    withoutDate.remove("retrieved_date");
    EXPECT_FALSE(PlatformLinksListModel::deserialize(withoutDate));
    // A date that is present but does not parse is refused just like a missing one.
    withoutDate.insert("retrieved_date", "not a date");
    EXPECT_FALSE(PlatformLinksListModel::deserialize(withoutDate));
}

TEST_F(PlatformLinksTest, StoredEmptyIconAddressReadsAsAbsent)
{
    QVariantMap const map { { "name", "Android" }, { "icon_url", "" },
        { "icon_file", QString::fromStdString(iconFile) }, { "click_url", "https://one" } };
    auto const link = PlatformLinkModel::deserialize(map);
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->iconUrl);
    // An empty stored address becomes absent, and serializing the link again keeps it absent.
    EXPECT_EQ(PlatformLinkModel::deserialize(link->serialize()), link);
}
