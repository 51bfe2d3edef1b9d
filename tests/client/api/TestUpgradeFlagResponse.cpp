/*
 * Checks two small parsers that read a reply map. UpgradeFlagResponse::parse turns the
 * forceupgrade and upgrade values into upgrade advice or nothing. ProviderStatusResponse::parse
 * turns the status value into text or nothing. Each table row feeds in one JSON object and
 * compares the whole result.
 */
#include "api/ProviderStatusResponse.h"
#include "api/UpgradeFlagResponse.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Turns JSON text into the variant map the parsers read. Text that is not an object gives an empty
// map, which is read like {}.
QVariant reply(QByteArray const& json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

// Builds an expected result. notForced false means the upgrade is forced, automatic means no
// address was given, and url holds the address when there is one.
std::optional<UpgradeFlagResponse> advice(bool notForced, bool automatic, std::optional<std::string> url = {})
{
    UpgradeFlagResponse response;
    response.notForced = notForced;
    response.automatic = automatic;
    response.url = url;
    return response;
}

auto const forcedAutomatic = advice(false, true);
auto const offeredAutomatic = advice(true, true);

} // namespace

// The parse table, line by line, with the values each line names.
TEST(UpgradeFlagResponseTest, ParseTable)
{
    struct Case
    {
        char const* name;
        QByteArray json;
        std::optional<UpgradeFlagResponse> expected;
    } const cases[] = {
        // Forced: the words TRUE and FALSE name no address.
        { "forced, word true", R"({"forceupgrade": true, "upgrade": "tRUe"})", forcedAutomatic },
        { "forced, word false", R"({"forceupgrade": true, "upgrade": "FALSE"})", forcedAutomatic },
        // Forced: any other text is the address, the empty one included.
        { "forced, address", R"({"forceupgrade": true, "upgrade": "https://lumatrel.com/get"})",
            advice(false, false, "https://lumatrel.com/get") },
        { "forced, empty text", R"({"forceupgrade": "True", "upgrade": ""})", advice(false, false, "") },
        { "forced, padded word", R"({"forceupgrade": true, "upgrade": " true"})", advice(false, false, " true") },
        // Forced: no text at all.
        { "forced, absent", R"({"forceupgrade": true})", forcedAutomatic },
        { "forced, boolean false", R"({"forceupgrade": true, "upgrade": false})", forcedAutomatic },
        { "forced, boolean true", R"({"forceupgrade": "TRUE", "upgrade": true})", forcedAutomatic },
        { "forced, number", R"({"forceupgrade": true, "upgrade": 2})", forcedAutomatic },
        { "forced, null", R"({"forceupgrade": true, "upgrade": null})", forcedAutomatic },
        // Not forced.
        { "offered, boolean true", R"({"upgrade": true})", offeredAutomatic },
        { "offered, word true", R"({"forceupgrade": false, "upgrade": "True"})", offeredAutomatic },
        { "nothing, boolean false", R"({"upgrade": false})", std::nullopt },
        { "nothing, word false", R"({"forceupgrade": "no", "upgrade": "false"})", std::nullopt },
        { "offered, address", R"({"upgrade": "https://lumatrel.com/get"})",
            advice(true, false, "https://lumatrel.com/get") },
        { "offered, empty text", R"({"upgrade": ""})", advice(true, false, "") },
        { "nothing, absent", R"({})", std::nullopt },
        { "nothing, number", R"({"upgrade": 1})", std::nullopt },
        { "nothing, object", R"({"upgrade": {"url": "x"}})", std::nullopt },
        // Only JSON true or the word true forces: the number 1 does not.
        { "forceupgrade as the number 1", R"({"forceupgrade": 1, "upgrade": "FALSE"})", std::nullopt },
    };
    // Worked rows: forceupgrade "TRUE" with upgrade true gives forced automatic. forceupgrade
    // false with upgrade "True" gives offered automatic. With nothing forced, upgrade false, the
    // word false, a number or an object gives no advice.
    for (auto const& row : cases) {
        EXPECT_EQ(UpgradeFlagResponse::parse(reply(row.json)), row.expected) << row.name;
    }
}

TEST(ProviderStatusResponseTest, StatusAsTextOrNothing)
{
    struct Case
    {
        char const* name;
        QByteArray json;
        std::optional<std::string> expected;
    } const cases[] = {
        { "text unchanged", R"({"status": " Enabled "})", " Enabled " },
        { "number in decimal", R"({"status": 17})", "17" },
        { "boolean as a word", R"({"status": true})", "true" },
        { "empty text", R"({"status": ""})", std::nullopt },
        { "object", R"({"status": {"a": 1}})", std::nullopt },
        { "list", R"({"status": ["enabled"]})", std::nullopt },
        { "null", R"({"status": null})", std::nullopt },
        { "absent", R"({})", std::nullopt },
    };
    // Only non-empty text, numbers and booleans give a status. 17 becomes "17", true becomes
    // "true", and text keeps its spaces and letter case.
    for (auto const& row : cases) {
        EXPECT_EQ(ProviderStatusResponse::parse(reply(row.json)), row.expected) << row.name;
    }
}
