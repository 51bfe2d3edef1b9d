#pragma once

// Helpers shared by the store's test programs: whole-second time points and a fixed time zone, since
// stored times are local time without a zone.

#include <QByteArray>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace StoreTestSupport {

using TimePoint = std::chrono::system_clock::time_point;

inline TimePoint at(std::int64_t secondsSinceEpoch)
{
    return TimePoint(std::chrono::seconds(secondsSinceEpoch));
}

// 2024-03-01T14:05:09 UTC.
inline TimePoint sampleTime()
{
    return at(1709301909);
}

inline void useTimeZone(char const* zone)
{
    qputenv("TZ", QByteArray(zone));
    tzset();
}

} // namespace StoreTestSupport
