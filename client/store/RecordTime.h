#pragma once

#include <QString>
#include <chrono>
#include <optional>

// The time fields of the stored content records: whole seconds, written in the same text form as the
// account and configuration records, and "now" from the records' common clock so tests can fix it.
class RecordTime
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Drops the fraction of a second (toward zero), as every stored time holds whole seconds.
    static TimePoint wholeSeconds(TimePoint const& timePoint);
    // The records' clock, truncated to whole seconds.
    static TimePoint now();
    // The epoch itself stands for "no date" in the records that require a date.
    static bool isEpoch(TimePoint const& timePoint);

    static QString toText(TimePoint const& timePoint);
    // Nothing when the text is not a valid ISO 8601 date and time with milliseconds.
    static std::optional<TimePoint> fromText(QString const& text);
};
