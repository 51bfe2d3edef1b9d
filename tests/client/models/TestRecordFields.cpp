// The stored forms shared by every record: dates as zone-less local time and texts through QString.
#include "ModelTestSupport.h"
#include "models/RecordFields.h"

#include <QVariantMap>

using namespace std::chrono_literals;

// Texts are written with milliseconds that are always .000, so the parser has to accept that fixed
// form.
TEST(RecordFields, DatesAreWholeSecondsOfLocalTime)
{
    struct Case
    {
        char const* description;
        TimePoint written;
        char const* text;
        TimePoint readBack;
    };
    // Each row writes a time point, expects its text, then parses that text back. For example, 999
    // ms past the reference writes the same .000 text as the reference and reads back as the
    // reference, so a fraction is cut off rather than rounded.
    Case const cases[] = {
        { "whole second", referenceTime, "2026-03-01T12:00:00.000", referenceTime },
        { "fraction is dropped", referenceTime + 999ms, "2026-03-01T12:00:00.000", referenceTime },
        { "epoch", TimePoint(), "1970-01-01T00:00:00.000", TimePoint() },
        // Beyond what an unsigned 32-bit second count holds: still written as the true date.
        { "before 1970", TimePoint(-86400s), "1969-12-31T00:00:00.000", TimePoint(-86400s) },
        { "after 2106", TimePoint(4294967296s), "2106-02-07T06:28:16.000", TimePoint(4294967296s) },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(RecordFields::timeText(row.written), QString(row.text));
        EXPECT_EQ(RecordFields::parseTime(QString(row.text)), std::optional<TimePoint>(row.readBack));
    }
    // An empty text, month 13 and a free-form date each parse to an empty optional rather than to
    // a default time.
    EXPECT_FALSE(RecordFields::parseTime(QString()));
    EXPECT_FALSE(RecordFields::parseTime("2026-13-01T00:00:00.000"));
    EXPECT_FALSE(RecordFields::parseTime("1 March 2026"));
}

TEST(RecordFields, SameDateTextReadInAnotherZoneShiftsByTheZoneDifference)
{
    auto const text = RecordFields::timeText(referenceTime);
    // In a POSIX TZ rule the offset sign is inverted, so XYZ-3 is three hours east: the reference
    // is written as 15:00 there, and the stored text, read as local time there, names an instant
    // three hours earlier.
    ScopedTimeZone threeHoursEast("XYZ-3");
    EXPECT_EQ(RecordFields::timeText(referenceTime), QString("2026-03-01T15:00:00.000"));
    EXPECT_EQ(RecordFields::parseTime(text), std::optional<TimePoint>(referenceTime - 3h));
}

TEST(RecordFields, TextsSurviveTheTripThroughQString)
{
    std::string const texts[] = { "plain", "Łódź — 東京 ✓", std::string("with\0nul", 8), "" };
    for (auto const& text : texts) {
        QVariantMap map;
        RecordFields::writeText(map, "key", text);
        EXPECT_EQ(RecordFields::readText(map, "key"), text);
    }
    EXPECT_EQ(RecordFields::readText(QVariantMap { { "key", 42 } }, "key"), "42");
    EXPECT_EQ(RecordFields::readText(QVariantMap(), "key"), "");
}
