#pragma once

#include <chrono>
#include <optional>

// Waiting for the second review prompt, which may be shown from `timepoint` on.
class ReviewStateModelWaitForSecondNotification
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Without a time (or with the epoch itself) the prompt is due 60 days from now, in whole seconds.
    explicit ReviewStateModelWaitForSecondNotification(std::optional<TimePoint> const& timepoint);

    TimePoint timepoint;
};

bool operator==(
    ReviewStateModelWaitForSecondNotification const& left, ReviewStateModelWaitForSecondNotification const& right);
bool operator!=(
    ReviewStateModelWaitForSecondNotification const& left, ReviewStateModelWaitForSecondNotification const& right);
