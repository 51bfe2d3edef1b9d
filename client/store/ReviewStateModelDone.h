#pragma once

// The review prompt has been answered for good and is never shown again.
class ReviewStateModelDone
{
};

bool operator==(ReviewStateModelDone const& left, ReviewStateModelDone const& right);
bool operator!=(ReviewStateModelDone const& left, ReviewStateModelDone const& right);
