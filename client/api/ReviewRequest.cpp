/*
 * Moves the stored review state through its two waiting states to Done: each handler fetches the
 * state from the settings store, switches on its kind with std::visit and stores a replacement
 * made by ReviewStateModel::create. checkState writes only on a first run and otherwise just
 * signals; the three answer handlers do the writing.
 */
#include "ReviewRequest.h"

#include "store/RecordTime.h"
#include "store/SettingsManager.h"

#include <type_traits>

namespace {

// 604800 seconds are 7 days (7 × 86400), the postponement that laterUsed sets.
constexpr std::chrono::seconds laterDelay { 604800 };

// True for the two states that carry a pending prompt time; Done matches neither, so checkState
// never prompts in it and laterUsed leaves it as it is.
template<typename State>
constexpr bool isWaiting
    = std::is_same_v<State,
          ReviewStateModelWaitForFirstNotification> || std::is_same_v<State, ReviewStateModelWaitForSecondNotification>;

} // namespace

ReviewRequest::ReviewRequest(SettingsManager* settingsManager, QObject* parent)
    : QObject(parent)
    , settingsManager(settingsManager)
{
}

void ReviewRequest::checkState()
{
    auto const stored = settingsManager->fetchReviewStateModel();
    if (!stored) {
        // A fresh installation starts the schedule and never prompts on its first check.
        settingsManager->storeReviewStateModel(
            ReviewStateModel::create(ReviewStateModelWaitForFirstNotification(std::nullopt)));
        return;
    }
    bool due = false;
    std::visit(
        [&due](auto const& state) {
            // A Done state leaves due false, so after a review or a second "never" no prompt comes
            // again.
            if constexpr (isWaiting<std::decay_t<decltype(state)>>) {
                due = RecordTime::now() > state.timepoint;
            }
        },
        stored->state);
    // Showing the prompt leaves the state alone: it comes back at every check until answered.
    if (due) {
        emit showAlert();
    }
}

void ReviewRequest::reviewUsed()
{
    // Stores Done whatever was stored before, even when nothing was.
    settingsManager->storeReviewStateModel(ReviewStateModel::create(ReviewStateModelDone()));
}

void ReviewRequest::laterUsed()
{
    auto const stored = settingsManager->fetchReviewStateModel();
    // Without a stored state there is no prompt to postpone, and nothing is written.
    if (!stored) {
        return;
    }
    std::visit(
        [this](auto const& state) {
            using State = std::decay_t<decltype(state)>;
            if constexpr (isWaiting<State>) {
                // The state keeps its kind: a first prompt stays the first and a second stays the
                // second, each now due 7 days from now.
                settingsManager->storeReviewStateModel(ReviewStateModel::create(State(RecordTime::now() + laterDelay)));
            }
        },
        stored->state);
}

void ReviewRequest::neverUsed()
{
    auto const stored = settingsManager->fetchReviewStateModel();
    if (!stored) {
        return;
    }
    std::visit(
        [this](auto const& state) {
            using State = std::decay_t<decltype(state)>;
            // Each "never" moves one step, first to second and second to Done; Done is left
            // unchanged, and an absent state returns early above.
            if constexpr (std::is_same_v<State, ReviewStateModelWaitForFirstNotification>) {
                settingsManager->storeReviewStateModel(
                    ReviewStateModel::create(ReviewStateModelWaitForSecondNotification(std::nullopt)));
            } else if constexpr (std::is_same_v<State, ReviewStateModelWaitForSecondNotification>) {
                settingsManager->storeReviewStateModel(ReviewStateModel::create(ReviewStateModelDone()));
            }
        },
        stored->state);
}
