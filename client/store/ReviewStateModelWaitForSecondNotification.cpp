/*
 * Builds the second waiting state, setting a default due time when none is usable.
 */
#include "ReviewStateModelWaitForSecondNotification.h"

#include "RecordTime.h"

namespace {

constexpr std::chrono::seconds defaultDelay { 5184000 };

} // namespace

// A given time is kept without truncation; without one, the due time is now in whole seconds plus
// sixty days.
ReviewStateModelWaitForSecondNotification::ReviewStateModelWaitForSecondNotification(
    std::optional<TimePoint> const& timepoint)
    : timepoint(timepoint && !RecordTime::isEpoch(*timepoint) ? *timepoint : RecordTime::now() + defaultDelay)
{
}

bool operator==(
    ReviewStateModelWaitForSecondNotification const& left, ReviewStateModelWaitForSecondNotification const& right)
{
    // Compares exact time points, so two defaults built in different seconds are unequal.
    return left.timepoint == right.timepoint;
}

bool operator!=(
    ReviewStateModelWaitForSecondNotification const& left, ReviewStateModelWaitForSecondNotification const& right)
{
    return !(left == right);
}
