#pragma once

#include <chrono>
#include <optional>

// Waiting for the first review prompt, which may be shown from `timepoint` on.
class ReviewStateModelWaitForFirstNotification
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Without a time (or with the epoch itself) the prompt is due 10 days from now, in whole seconds.
    explicit ReviewStateModelWaitForFirstNotification(std::optional<TimePoint> const& timepoint);

    TimePoint timepoint;
};

bool operator==(
    ReviewStateModelWaitForFirstNotification const& left, ReviewStateModelWaitForFirstNotification const& right);
bool operator!=(
    ReviewStateModelWaitForFirstNotification const& left, ReviewStateModelWaitForFirstNotification const& right);
