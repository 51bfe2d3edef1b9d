#include "RecordClock.h"

// Records are built on the GUI thread only, so the override needs no lock.
std::optional<RecordClock::TimePoint> RecordClock::fixedNow;

RecordClock::TimePoint RecordClock::now()
{
    return fixedNow ? *fixedNow : std::chrono::system_clock::now();
}

RecordClock::FixedNow::FixedNow(TimePoint now)
    : previous(fixedNow)
{
    fixedNow = now;
}

RecordClock::FixedNow::~FixedNow()
{
    fixedNow = previous;
}
