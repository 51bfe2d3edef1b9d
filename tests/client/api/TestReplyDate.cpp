#include "api/ReplyDate.h"

#include <QByteArray>
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>

namespace {

ReplyDate::TimePoint at(qint64 secondsSinceEpoch)
{
    return ReplyDate::TimePoint(std::chrono::seconds(secondsSinceEpoch));
}

} // namespace

// One reader for every reply date: read says when a text is no date at all, parse falls back to the
// epoch. A local zone with a daylight-saving gap must change nothing.
TEST(ReplyDate, ReadsExactUtcTextsIntoAnUnsigned32BitCount)
{
    qputenv("TZ", QByteArray("Europe/Berlin"));
    tzset();
    struct Case
    {
        char const* text;
        std::optional<qint64> seconds;
    } const cases[] = {
        { "2024-05-01 08:00:00", 1714550400 },
        { "2024-03-31 02:30:00", 1711852200 },
        { "1970-01-01 00:00:00", 0 },
        { "1969-12-31 23:59:59", 0 },
        { "2106-02-07 06:28:15", 4294967295LL },
        { "2200-01-01 00:00:00", 4294967295LL },
        { "2024-05-01T08:00:00", std::nullopt },
        { "2024-05-01 08:00", std::nullopt },
        { "2024-05-01 08:00:00Z", std::nullopt },
        { "2024-02-30 08:00:00", std::nullopt },
        { "2024-05-01 24:00:00", std::nullopt },
        { "", std::nullopt },
    };
    for (auto const& row : cases) {
        auto const text = QString::fromLatin1(row.text);
        auto const expected = row.seconds ? std::optional(at(*row.seconds)) : std::nullopt;
        EXPECT_EQ(ReplyDate::read(text), expected) << row.text;
        EXPECT_EQ(ReplyDate::parse(text), expected.value_or(at(0))) << row.text;
    }
}
