/*
 * Routes the records' time handling through the shared record clock and field formats, truncating
 * to whole seconds on the way out.
 */
#include "RecordTime.h"

#include "models/RecordClock.h"
#include "models/RecordFields.h"

using namespace std::chrono;

RecordTime::TimePoint RecordTime::wholeSeconds(TimePoint const& timePoint)
{
    return TimePoint(duration_cast<seconds>(timePoint.time_since_epoch()));
}

RecordTime::TimePoint RecordTime::now()
{
    return wholeSeconds(RecordClock::now());
}

bool RecordTime::isEpoch(TimePoint const& timePoint)
{
    return timePoint.time_since_epoch().count() == 0;
}

QString RecordTime::toText(TimePoint const& timePoint)
{
    // Example: a time 12.7 seconds past the minute is written as 12 seconds past it.
    return RecordFields::timeText(wholeSeconds(timePoint));
}

std::optional<RecordTime::TimePoint> RecordTime::fromText(QString const& text)
{
    return RecordFields::parseTime(text);
}
