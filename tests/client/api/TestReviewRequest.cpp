/*
 * Checks the review-prompt schedule that ReviewRequest keeps in a SettingsManager. The stored
 * state is one of: none, waiting for the first notification with a due time, waiting for the
 * second with a due time, or done. Each test fixes the clock with RecordClock::FixedNow and runs
 * checkState, reviewUsed, laterUsed or neverUsed. It then reads back the stored state, the
 * reviewStateModelChanged signals and the showAlert prompts.
 */
#include "api/ReviewRequest.h"
#include "models/RecordClock.h"
#include "store/SettingsManager.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using std::chrono::seconds;
using TimePoint = std::chrono::system_clock::time_point;

namespace {

// Builds a system_clock time point that lies a whole number of seconds after the epoch.
TimePoint at(std::int64_t secondsSinceEpoch)
{
    return TimePoint(seconds(secondsSinceEpoch));
}

// 2024-03-09T16:00:00 UTC, the due time of the stored waiting states.
TimePoint const due = at(1710000000);

ReviewStateModel first(TimePoint time)
{
    return ReviewStateModel(ReviewStateModelWaitForFirstNotification(time));
}

ReviewStateModel second(TimePoint time)
{
    return ReviewStateModel(ReviewStateModelWaitForSecondNotification(time));
}

ReviewStateModel const done { ReviewStateModelDone() };

class ReviewRequestTest : public ::testing::Test
{
protected:
    // Each test gets its own settings file in a fresh temporary folder, so no state carries over
    // between tests.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        store = std::make_unique<SettingsManager>(folder.filePath("Lumatrel.conf"));
    }

    QTemporaryDir folder;
    std::unique_ptr<SettingsManager> store;
};

} // namespace

// Every cell of the schedule's transition table: the stored state before, the operation, the time it
// runs at, and what is stored afterwards, whether anything was written, and whether the prompt shows.
TEST_F(ReviewRequestTest, TransitionTable)
{
    enum Operation
    {
        Check,
        Review,
        Later,
        Never
    };
    struct Case
    {
        char const* name;
        std::optional<ReviewStateModel> before;
        Operation operation;
        TimePoint now;
        std::optional<ReviewStateModel> after;
        bool stores;
        bool prompts;
    } const cases[] = {
        { "none, check", std::nullopt, Check, due, first(due + seconds(864000)), true, false },
        { "none, review", std::nullopt, Review, due, done, true, false },
        { "none, later", std::nullopt, Later, due, std::nullopt, false, false },
        { "none, never", std::nullopt, Never, due, std::nullopt, false, false },
        { "first, check before due", first(due), Check, due - seconds(1), first(due), false, false },
        { "first, check at due", first(due), Check, due, first(due), false, false },
        { "first, check one second after due", first(due), Check, due + seconds(1), first(due), false, true },
        { "first, review", first(due), Review, due - seconds(5), done, true, false },
        { "first, later", first(due), Later, due + seconds(30), first(due + seconds(30 + 604800)), true, false },
        { "first, never", first(due), Never, due + seconds(30), second(due + seconds(30 + 5184000)), true, false },
        { "second, check at due", second(due), Check, due, second(due), false, false },
        { "second, check one second after due", second(due), Check, due + seconds(1), second(due), false, true },
        { "second, review", second(due), Review, due, done, true, false },
        { "second, later", second(due), Later, due + seconds(7), second(due + seconds(7 + 604800)), true, false },
        { "second, never", second(due), Never, due + seconds(7), done, true, false },
        { "done, check", done, Check, due + seconds(999999), done, false, false },
        { "done, review", done, Review, due, done, true, false },
        { "done, later", done, Later, due, done, false, false },
        { "done, never", done, Never, due, done, false, false },
    };
    // A new request and new spies for each row, so the counts start at zero and the request holds
    // nothing from the previous row.
    for (auto const& row : cases) {
        store->storeReviewStateModel(row.before);
        // A fraction of a second on the clock: due times hold whole seconds.
        RecordClock::FixedNow const clock(row.now + std::chrono::milliseconds(600));
        ReviewRequest request(store.get());
        QSignalSpy prompts(&request, &ReviewRequest::showAlert);
        QSignalSpy stores(store.get(), &SettingsManager::reviewStateModelChanged);

        switch (row.operation) {
        case Check:
            request.checkState();
            break;
        case Review:
            request.reviewUsed();
            break;
        case Later:
            request.laterUsed();
            break;
        case Never:
            request.neverUsed();
            break;
        }
        // Worked cases at now = due + 0.6 s. From none, check stores first(due + 864000 s), ten
        // days on, with the fraction dropped. Later adds 604800 s, seven days. Never at the first
        // stage moves to the second stage with 5184000 s, sixty days. Never at the second stage
        // ends at done.
        EXPECT_EQ(store->fetchReviewStateModel(), row.after) << row.name;
        // reviewUsed writes even when the state is already done, so the change signal fires once
        // there too. Check writes only when nothing was stored.
        EXPECT_EQ(stores.count(), row.stores ? 1 : 0) << row.name;
        // Only check prompts, and only strictly after the due time: at due + 0.6 s it stays
        // silent, at due + 1.6 s it prompts.
        EXPECT_EQ(prompts.count(), row.prompts ? 1 : 0) << row.name;
    }
}

TEST_F(ReviewRequestTest, AFreshInstallationIsNotPromptedOnItsFirstChecks)
{
    RecordClock::FixedNow const clock(due);
    ReviewRequest request(store.get());
    QSignalSpy prompts(&request, &ReviewRequest::showAlert);

    // The first check stores a due time ten days ahead. The second check, at the same instant,
    // comes before that due time and so also stays silent.
    request.checkState();
    request.checkState();
    EXPECT_EQ(prompts.count(), 0);
    EXPECT_EQ(store->fetchReviewStateModel(), first(due + seconds(864000)));
}

TEST_F(ReviewRequestTest, AnOverduePromptComesBackUntilAnswered)
{
    store->storeReviewStateModel(first(due));
    ReviewRequest request(store.get());
    QSignalSpy prompts(&request, &ReviewRequest::showAlert);
    {
        RecordClock::FixedNow const clock(due + seconds(1));
        // Check does not record that it prompted, so each overdue check prompts again.
        request.checkState();
        request.checkState();
        EXPECT_EQ(prompts.count(), 2);
        // Later moves the due time to due + 1 + 604800 s, so a check at the same instant no longer
        // prompts.
        request.laterUsed();
        request.checkState();
        EXPECT_EQ(prompts.count(), 2);
    }
    // The inner block has ended the earlier fixed clock. This one sits one second past the new due
    // time, so the prompt comes back.
    RecordClock::FixedNow const clock(due + seconds(1 + 604800 + 1));
    request.checkState();
    EXPECT_EQ(prompts.count(), 3);
}

TEST_F(ReviewRequestTest, NeverEndsThePromptingAtTheSecondStage)
{
    RecordClock::FixedNow const clock(due);
    // Built before the state is stored, yet it sees first(due), so the request reads the store on
    // each call and not at construction.
    ReviewRequest request(store.get());
    store->storeReviewStateModel(first(due));
    request.neverUsed();
    request.neverUsed();
    EXPECT_EQ(store->fetchReviewStateModel(), done);

    // "Later" at the second stage keeps it the second stage.
    store->storeReviewStateModel(first(due));
    request.neverUsed();
    request.laterUsed();
    // With now equal to due, later at the second stage sets second(due + 604800 s), replacing the
    // sixty-day wait that never set.
    EXPECT_EQ(store->fetchReviewStateModel(), second(due + seconds(604800)));
    request.neverUsed();
    EXPECT_EQ(store->fetchReviewStateModel(), done);
}
