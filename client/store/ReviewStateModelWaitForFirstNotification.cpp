/*
 * Builds the first waiting state, setting a default due time when none is usable.
 */
#include "ReviewStateModelWaitForFirstNotification.h"

#include "RecordTime.h"

namespace {

constexpr std::chrono::seconds defaultDelay { 864000 };

} // namespace

// Example: without a time at 12:00:00.8, now() gives 12:00:00 and the due time is ten days later
// at 12:00:00; a given time is kept without truncation.
ReviewStateModelWaitForFirstNotification::ReviewStateModelWaitForFirstNotification(
    std::optional<TimePoint> const& timepoint)
    : timepoint(timepoint && !RecordTime::isEpoch(*timepoint) ? *timepoint : RecordTime::now() + defaultDelay)
{
}

bool operator==(
    ReviewStateModelWaitForFirstNotification const& left, ReviewStateModelWaitForFirstNotification const& right)
{
    return left.timepoint == right.timepoint;
}

bool operator!=(
    ReviewStateModelWaitForFirstNotification const& left, ReviewStateModelWaitForFirstNotification const& right)
{
    return !(left == right);
}
