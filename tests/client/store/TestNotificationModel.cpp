/*
 * Tests how a notification is built, compared, serialized and read back. The hidden flag is never
 * written to the map; a copy and a deserialized record must still agree with the original on it.
 * create and deserialize apply the same requirements, and deserialize also drops damaged actions,
 * refusing the record only when none are left.
 */
#include "StoreTestSupport.h"
#include "store/NotificationModel.h"

#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace StoreTestSupport;

namespace {

std::vector<NotificationActionModel> const someActions { NotificationActionModel("OK", "close") };

// The wrapper fixes the id, texts and publication date, so each test varies only the shown state,
// the retrieval date, the expiration and the actions.
NotificationModel notification(bool wasShown, TimePoint retrieved, TimePoint expiration,
    std::vector<NotificationActionModel> const& actions = someActions)
{
    return *NotificationModel::create("n-1", wasShown, retrieved, sampleTime(), expiration, "Title", "Text", actions);
}

} // namespace

TEST(NotificationModel, HiddenFollowsShownStateAndExpiryGrace)
{
    auto const expiry = sampleTime();
    // With expiry E, a notification retrieved at E+60 s is still visible, at E+61 s it is hidden,
    // and a shown one is hidden even an hour before expiry.
    struct Case
    {
        char const* name;
        bool wasShown;
        TimePoint retrieved;
        bool hidden;
    } const cases[] = {
        { "retrieved before expiry", false, expiry - std::chrono::seconds(1), false },
        { "exactly 60 s after", false, expiry + std::chrono::seconds(60), false },
        { "61 s after", false, expiry + std::chrono::seconds(61), true },
        { "shown, not expired", true, expiry - std::chrono::seconds(3600), true },
    };
    for (auto const& row : cases) {
        auto const model = notification(row.wasShown, row.retrieved, expiry);
        EXPECT_EQ(model.hidden, row.hidden) << row.name;
        auto const copy = model;
        EXPECT_EQ(copy.hidden, row.hidden) << row.name;
        // The serialized map has no hidden key, so this read checks that the flag is recomputed
        // with the same result.
        auto const read = NotificationModel::deserialize(model.serialize());
        ASSERT_TRUE(read) << row.name;
        EXPECT_EQ(read->hidden, row.hidden) << row.name;
        EXPECT_EQ(*read, model) << row.name;
    }
}

TEST(NotificationModel, CreateRefusesMissingParts)
{
    auto const t = sampleTime();
    EXPECT_FALSE(NotificationModel::create("", false, t, t, t, "Title", "Text", someActions));
    // A zero time point in any of the three dates counts as missing and refuses the record.
    EXPECT_FALSE(NotificationModel::create("n", false, at(0), t, t, "Title", "Text", someActions));
    EXPECT_FALSE(NotificationModel::create("n", false, t, at(0), t, "Title", "Text", someActions));
    EXPECT_FALSE(NotificationModel::create("n", false, t, t, at(0), "Title", "Text", someActions));
    EXPECT_FALSE(NotificationModel::create("n", false, t, t, t, "", "Text", someActions));
    EXPECT_FALSE(NotificationModel::create("n", false, t, t, t, "Title", "", someActions));
    EXPECT_FALSE(NotificationModel::create("n", false, t, t, t, "Title", "Text", {}));
    // Publication after expiry is the backend's business, not a reason to refuse.
    EXPECT_TRUE(NotificationModel::create("n", false, t, t + std::chrono::hours(1), t, "Title", "Text", someActions));
    EXPECT_FALSE(NotificationActionModel::create("", "close"));
    EXPECT_FALSE(NotificationActionModel::create("OK", ""));
}

TEST(NotificationModel, SerializeWritesEightKeysAndNeverHidden)
{
    auto const map = notification(true, sampleTime(), sampleTime()).serialize().toMap();
    EXPECT_EQ(map.size(), 8);
    EXPECT_FALSE(map.contains("hidden"));
    EXPECT_EQ(map.value("actions").toList().size(), 1);
}

TEST(NotificationModel, DeserializeDropsDamagedActionsAndNeedsValidDates)
{
    auto map = notification(false, sampleTime(), sampleTime()).serialize().toMap();
    // A missing was_shown is read as false rather than refusing the record.
    map.remove("was_shown");
    auto const good = QVariantMap { { "title", "Open" }, { "action", "https://example.invalid" } };
    auto const damaged = QVariantMap { { "title", "Broken" } };

    map.insert("actions", QVariantList { damaged, good });
    auto const read = NotificationModel::deserialize(map);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->wasShown);
    EXPECT_EQ(read->actions,
        std::vector<NotificationActionModel> { NotificationActionModel("Open", "https://example.invalid") });

    // When every action is damaged, no actions are left, so the whole record is refused.
    map.insert("actions", QVariantList { damaged, damaged });
    EXPECT_FALSE(NotificationModel::deserialize(map));

    map.insert("actions", QVariantList { good });
    // An expiration text that does not parse refuses the record even though the actions are good.
    map.insert("expiration_date", "soon");
    EXPECT_FALSE(NotificationModel::deserialize(map));
}

TEST(NotificationModel, ActionOrderTakesPartInEquality)
{
    NotificationActionModel const a("A", "close");
    NotificationActionModel const b("B", "https://b");
    EXPECT_NE(notification(false, sampleTime(), sampleTime(), { a, b }),
        notification(false, sampleTime(), sampleTime(), { b, a }));
    EXPECT_EQ(NotificationActionModel::actionClose, "close");
}
