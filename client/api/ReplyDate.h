#pragma once

#include <QString>
#include <chrono>
#include <optional>

// The dates of backend replies: "yyyy-MM-dd HH:mm:ss" in UTC, read straight as UTC so that no local
// time zone shifts the instant or loses a time in a daylight-saving gap.
class ReplyDate
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static QString const format;

    // Whole seconds since the epoch as an unsigned 32-bit count: nothing for a text that is not exactly
    // of the format, the epoch itself for a date before 1970, the largest count for one beyond it.
    static std::optional<TimePoint> read(QString const& text);
    // As read, with the epoch itself (no date) for a text that is not exactly of the format.
    static TimePoint parse(QString const& text);
};
