#include "LumatrelBuildSettings.h"
#include "api/PlatformLinksResponse.h"
#include "models/ReadableText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

QVariant reply(QByteArray const& json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

PlatformLinkModel link(std::string const& name, std::optional<std::string> const& icon, std::string const& url)
{
    return PlatformLinkModel(name, icon, std::nullopt, url);
}

} // namespace

// A link needs something to show: the stored link record refuses one with neither an icon address
// nor an icon file, so an empty or null "icon" drops the element and leaves its name free.
TEST(PlatformLinksResponseTest, LinksInOrderFirstOfEachName)
{
    auto const parsed = PlatformLinksResponse::parse(reply(R"({"platforms": [
        {"name": "Android", "icon": "https://cdn.example/android.png", "url": "https://lumatrel.com/android"},
        {"name": "no icon key", "url": "https://lumatrel.com/x"},
        {"name": "Windows", "icon": "", "url": "https://lumatrel.com/windows"},
        {"name": "Android", "icon": "https://cdn.example/other.png", "url": "https://lumatrel.com/other"},
        {"name": "iOS", "icon": "https://cdn.example/ios.png", "url": ""},
        {"name": "iOS", "icon": "https://cdn.example/ios2.png", "url": "https://lumatrel.com/ios"},
        {"name": "", "icon": "https://cdn.example/none.png", "url": "https://lumatrel.com/none"},
        "macOS",
        ["name", "icon", "url"],
        {"name": "Null icon", "icon": null, "url": "https://lumatrel.com/null"},
        {"name": "Windows", "icon": "https://cdn.example/windows.png", "url": "https://lumatrel.com/windows"}
    ]})"));
    ASSERT_TRUE(parsed);
    std::vector<PlatformLinkModel> const expected {
        link("Android", "https://cdn.example/android.png", "https://lumatrel.com/android"),
        link("iOS", "https://cdn.example/ios2.png", "https://lumatrel.com/ios"),
        link("Windows", "https://cdn.example/windows.png", "https://lumatrel.com/windows"),
    };
    EXPECT_EQ(*parsed, expected);
}

// A name is kept cut to the short-text bound, and the store and the request know a link by the name
// kept: names that differ only past the cut are one name, the first of them wins.
TEST(PlatformLinksResponseTest, RepeatsAreFoundByTheNameKept)
{
    QString const stem(LUMATREL_SHORT_TEXT_MAX_LENGTH, QLatin1Char('n'));
    QJsonArray platforms;
    for (QString const& name : { stem + "-first", stem + "-second", stem }) {
        platforms.append(QJsonObject {
            { "name", name }, { "icon", "https://cdn.example/" + name.right(6) }, { "url", "https://lumatrel.com/" } });
    }
    auto const parsed = PlatformLinksResponse::parse(QJsonObject { { "platforms", platforms } }.toVariantMap());
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].iconUrl, std::string("https://cdn.example/-first"));
    EXPECT_EQ((*parsed)[0].name, ReadableText::shortText((stem + "-first").toStdString()));
    EXPECT_EQ((*parsed)[1].name, stem.toStdString());
}

TEST(PlatformLinksResponseTest, OnlyAnArrayIsAList)
{
    EXPECT_EQ(PlatformLinksResponse::parse(reply(R"({"platforms": []})")), std::vector<PlatformLinkModel>());
    EXPECT_FALSE(PlatformLinksResponse::parse(reply(R"({})")));
    EXPECT_FALSE(PlatformLinksResponse::parse(reply(R"({"platforms": null})")));
    EXPECT_FALSE(PlatformLinksResponse::parse(reply(R"({"platforms": {"name": "a", "icon": "", "url": "b"}})")));
    EXPECT_FALSE(PlatformLinksResponse::parse(reply(R"({"platforms": "[]"})")));
}
