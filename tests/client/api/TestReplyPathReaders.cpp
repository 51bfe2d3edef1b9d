/*
 * Checks the getItem, getStringItem and getBoolItem readers on one parsed JSON reply, path by
 * path, and then on roots that are not objects.
 */
#include "api/ReplyPathReaders.h"

#include <QJsonDocument>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

// Parses JSON text into the QVariant form the readers take, with objects as maps and arrays as
// lists.
QVariant reply(char const* json)
{
    return QJsonDocument::fromJson(json).toVariant();
}

} // namespace

TEST(ReplyPathReaders, ReadByDottedPathsWithFixedTypeRules)
{
    QVariant const root = reply(R"({
        "name": "Amsterdam", "count": 5, "on": true, "off": false, "nothing": null,
        "upper": "TRUE", "mixed": "tRuE", "padded": "TRUE ", "yes": "yes", "one": 1, "list": [1, 2],
        "settings": {"include": {"client": {"username": "true", "password": true}}, "": {"": "empty keys"}}
    })");

    // For each path: the text getStringItem gives, the flag getBoolItem gives, and whether getItem
    // finds anything.
    struct Case
    {
        char const* path;
        char const* text;
        bool flag;
        bool present;
    } const cases[] = {
        { "name", "Amsterdam", false, true },
        { "count", "", false, true },
        { "on", "", true, true },
        { "off", "", false, true },
        { "nothing", "", false, true },
        { "upper", "TRUE", true, true },
        { "mixed", "tRuE", true, true },
        { "padded", "TRUE ", false, true },
        { "yes", "yes", false, true },
        { "one", "", false, true },
        { "list", "", false, true },
        { "settings", "", false, true },
        { "settings.include.client.username", "true", true, true },
        { "settings.include.client.password", "", true, true },
        { "settings..", "empty keys", false, true },
        { "settings.include.server.username", "", false, false },
        { "name.first", "", false, false },
        { "nothing.below", "", false, true },
        { "missing", "", false, false },
        { "", "", false, false },
    };
    // The rows show these rules. Only string values give text. Only JSON true, or a string equal
    // to true in any letter case with no trimming, gives true. Empty segments are real keys, so
    // "settings.." reaches the empty key under the empty key. A path that runs through a string is
    // not found.
    for (auto const& row : cases) {
        EXPECT_EQ(getStringItem(root, row.path), row.text) << row.path;
        EXPECT_EQ(getBoolItem(root, row.path), row.flag) << row.path;
        EXPECT_EQ(getItem(root, row.path).isValid(), row.present) << row.path;
    }
    EXPECT_EQ(getItem(root, "count").toInt(), 5);
    // Below a null value the path stays null rather than failing.
    EXPECT_TRUE(getItem(root, "nothing.below").isNull());

    // Only a map root is searched: a number, a string or a list gives nothing found, empty text
    // and false.
    for (QVariant const& notAnObject : { QVariant(5), QVariant(QStringLiteral("text")), reply("[1, 2]") }) {
        EXPECT_FALSE(getItem(notAnObject, "name").isValid());
        EXPECT_EQ(getStringItem(notAnObject, "name"), "");
        EXPECT_FALSE(getBoolItem(notAnObject, "name"));
    }
    // An empty path does not hand back the root itself, even when the root is text.
    EXPECT_EQ(getStringItem(QVariant(QStringLiteral("text")), ""), "");
}
