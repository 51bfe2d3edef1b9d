/*
 * Checks how ReviewStateModel picks default times, reads a state from a map and writes it back.
 * The fixture pins the record clock to the sample time plus 700 ms. Every expected default is
 * therefore built from the truncated `now`, never the fractional clock value. Deserialization
 * picks the state by an exact state word and falls back to waiting for the first notification.
 * Serialization keeps whole seconds only.
 */
#include "StoreTestSupport.h"
#include "models/RecordClock.h"
#include "store/RecordTime.h"
#include "store/ReviewStateModel.h"

#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace StoreTestSupport;
using std::chrono::seconds;

namespace {

// The delays a waiting state is expected to add to `now` when it has no usable time of its own.
constexpr seconds firstDelay { 864000 };
constexpr seconds secondDelay { 5184000 };

class ReviewStateModelTest : public ::testing::Test
{
protected:
    // A "now" with a fraction of a second, so the defaults must truncate it.
    TimePoint const now = sampleTime();
    // Members initialize in declaration order, so `now` is set before `fixedNow` reads it. The
    // pinned clock lasts as long as the fixture, so every default in one test sees the same
    // instant.
    RecordClock::FixedNow fixedNow { now + std::chrono::milliseconds(700) };

    // Dereferences without a check, so use it only for maps that are expected to parse.
    ReviewStateModel read(QVariantMap const& map) { return *ReviewStateModel::deserialize(map); }
};

} // namespace

TEST_F(ReviewStateModelTest, WaitingStatesDefaultToTheirDelayFromNow)
{
    EXPECT_EQ(ReviewStateModelWaitForFirstNotification(std::nullopt).timepoint, now + firstDelay);
    // The first-notification state treats `at(0)` like no time at all and falls back to the delay.
    EXPECT_EQ(ReviewStateModelWaitForFirstNotification(at(0)).timepoint, now + firstDelay);
    EXPECT_EQ(ReviewStateModelWaitForSecondNotification(std::nullopt).timepoint, now + secondDelay);
    // The second-notification state keeps an explicit `at(42)` as given, unlike the first state
    // above.
    EXPECT_EQ(ReviewStateModelWaitForSecondNotification(at(42)).timepoint, at(42));
}

TEST_F(ReviewStateModelTest, DeserializeByStateWord)
{
    auto const dueTime = at(1710000000);
    auto const dueText = RecordTime::toText(dueTime);
    struct Case
    {
        char const* name;
        QVariantMap map;
        ReviewStateModel::State expected;
    } const cases[] = {
        { "done ignores a time", { { "state", "done" }, { "nextNotification", dueText } }, ReviewStateModelDone() },
        { "first with time", { { "state", "waitForFirstNotification" }, { "nextNotification", dueText } },
            ReviewStateModelWaitForFirstNotification(dueTime) },
        { "first with unreadable time", { { "state", "waitForFirstNotification" }, { "nextNotification", "x" } },
            ReviewStateModelWaitForFirstNotification(now + firstDelay) },
        { "second without time", { { "state", "waitForSecondNotification" } },
            ReviewStateModelWaitForSecondNotification(now + secondDelay) },
        { "words are case-sensitive", { { "state", "DONE" }, { "nextNotification", dueText } },
            ReviewStateModelWaitForFirstNotification(now + firstDelay) },
        { "empty map", {}, ReviewStateModelWaitForFirstNotification(now + firstDelay) },
    };
    for (auto const& row : cases) {
        EXPECT_EQ(read(row.map).state, row.expected) << row.name;
    }
    // Input that is not a map gives no model at all. This includes a list holding a valid map. A
    // map with bad contents still yields the first-notification fallback.
    EXPECT_FALSE(ReviewStateModel::deserialize(QVariant()));
    EXPECT_FALSE(ReviewStateModel::deserialize(QVariant("done")));
    EXPECT_FALSE(ReviewStateModel::deserialize(QVariantList { QVariantMap { { "state", "done" } } }));
}

TEST_F(ReviewStateModelTest, SerializeAndRoundTrip)
{
    // Done writes only its state word, with no `nextNotification` key.
    EXPECT_EQ(ReviewStateModel(ReviewStateModelDone()).serialize().toMap(), (QVariantMap { { "state", "done" } }));

    ReviewStateModel const second(ReviewStateModelWaitForSecondNotification(at(1710000000)));
    // QVariantMap keys come back sorted, so this pins both keys rather than their insertion order.
    EXPECT_EQ(second.serialize().toMap().keys(), (QStringList { "nextNotification", "state" }));
    EXPECT_EQ(ReviewStateModel::deserialize(second.serialize()), second);

    // The stored text holds whole seconds. The 250 ms are lost on the way, so the read-back model
    // differs from the original and equals the truncated one.
    ReviewStateModel const fractional(
        ReviewStateModelWaitForFirstNotification(at(1710000000) + std::chrono::milliseconds(250)));
    auto const read = ReviewStateModel::deserialize(fractional.serialize());
    EXPECT_NE(read, fractional);
    EXPECT_EQ(read, ReviewStateModel(ReviewStateModelWaitForFirstNotification(at(1710000000))));
}

TEST_F(ReviewStateModelTest, Equality)
{
    EXPECT_EQ(ReviewStateModel(ReviewStateModelDone()), ReviewStateModel(ReviewStateModelDone()));
    // Equal times in different states still compare unequal.
    EXPECT_NE(ReviewStateModel(ReviewStateModelWaitForFirstNotification(at(5))),
        ReviewStateModel(ReviewStateModelWaitForSecondNotification(at(5))));
}
