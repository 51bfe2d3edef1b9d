#pragma once

#include <chrono>
#include <optional>

// The clock that records read when they derive a flag from the current time. Tests fix "now" with a
// FixedNow for as long as it lives, so expiry can be checked at an exact second.
class RecordClock
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint now();

    class FixedNow
    {
    public:
        explicit FixedNow(TimePoint now);
        ~FixedNow();
        FixedNow(FixedNow const&) = delete;
        FixedNow& operator=(FixedNow const&) = delete;

    private:
        std::optional<TimePoint> previous;
    };

private:
    static std::optional<TimePoint> fixedNow;
};
