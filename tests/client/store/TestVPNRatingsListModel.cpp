/*
 * Checks VPNRatingModel, one rating, and VPNRatingsListModel, which keys ratings by configuration
 * identifier. A rating needs an identifier, a server and a check date; the rating date, verdict
 * and message are optional, and an empty message is dropped. The list serializes to a QVariantList
 * of rating maps in no fixed order. Its deserialize skips elements it cannot read, keeps the first
 * rating of each configuration and refuses a result with no rating.
 */
#include "StoreTestSupport.h"
#include "store/RecordTime.h"
#include "store/VPNRatingsListModel.h"

#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace StoreTestSupport;

namespace {

// Builds a rating with only the required fields and check date sampleTime(); the dereference holds
// while both texts are non-empty.
VPNRatingModel rating(std::string const& configuration, std::string const& server = "10.0.0.1")
{
    return *VPNRatingModel::create(configuration, server, sampleTime(), std::nullopt, std::nullopt, std::nullopt);
}

} // namespace

TEST(VPNRatingModel, CreateNeedsIdentifierAndServer)
{
    auto const t = sampleTime();
    // An empty configuration identifier or an empty server refuses the record.
    EXPECT_FALSE(VPNRatingModel::create("", "10.0.0.1", t, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_FALSE(VPNRatingModel::create("cfg", "", t, std::nullopt, std::nullopt, std::nullopt));
    // An empty message is stored as no message, yet the record is still made.
    auto const withEmptyMessage = VPNRatingModel::create("cfg", "10.0.0.1", t, std::nullopt, true, std::string());
    ASSERT_TRUE(withEmptyMessage);
    EXPECT_FALSE(withEmptyMessage->message);
}

TEST(VPNRatingModel, SerializeWritesOptionalsOnlyWhenPresent)
{
    // With every optional absent, only the three required keys are written.
    EXPECT_EQ(
        rating("cfg").serialize().toMap().keys(), (QStringList { "check_date", "configuration_id", "server_ip" }));
    auto const answered
        = *VPNRatingModel::create("cfg", "10.0.0.1", sampleTime(), sampleTime(), false, std::string("slow ünicode"));
    auto const map = answered.serialize().toMap();
    // A false verdict still counts as present, so is_good is written with false rather than left
    // out.
    ASSERT_TRUE(map.contains("is_good"));
    EXPECT_FALSE(map.value("is_good").toBool());
    EXPECT_EQ(VPNRatingModel::deserialize(map), answered);
}

TEST(VPNRatingModel, DeserializeRules)
{
    auto const full = VPNRatingModel::create("cfg", "10.0.0.1", sampleTime(), sampleTime(), true, std::string("ok"));
    auto const map = full->serialize().toMap();
    // with and without copy the full map and change a single key, so each check below differs from
    // a valid record in just that key.
    auto with = [&map](char const* key, QVariant const& value) {
        auto changed = map;
        changed.insert(key, value);
        return changed;
    };
    auto without = [&map](char const* key) {
        auto changed = map;
        changed.remove(key);
        return changed;
    };
    // A missing required key, an unreadable check_date or an empty server_ip refuses the whole
    // record.
    EXPECT_FALSE(VPNRatingModel::deserialize(without("configuration_id")));
    EXPECT_FALSE(VPNRatingModel::deserialize(without("server_ip")));
    EXPECT_FALSE(VPNRatingModel::deserialize(without("check_date")));
    EXPECT_FALSE(VPNRatingModel::deserialize(with("check_date", "never")));
    EXPECT_FALSE(VPNRatingModel::deserialize(with("server_ip", "")));

    // An unreadable rating_date only drops that field; the verdict and message survive.
    auto const badRatingDate = VPNRatingModel::deserialize(with("rating_date", "never"));
    ASSERT_TRUE(badRatingDate);
    EXPECT_FALSE(badRatingDate->ratingDate);
    EXPECT_EQ(badRatingDate->isGood, true);
    EXPECT_EQ(badRatingDate->message, std::string("ok"));

    // Dereferenced unchecked because an empty message alone does not refuse the record.
    EXPECT_FALSE(VPNRatingModel::deserialize(with("message", ""))->message);
}

TEST(VPNRatingsListModel, CreateAndReadBack)
{
    // An empty map gives no list.
    EXPECT_FALSE(VPNRatingsListModel::create({}));
    VPNRatingsListModel::Ratings ratings;
    for (auto const* configuration : { "a", "b", "c" }) {
        // Each rating is keyed by its own configuration identifier.
        ratings.emplace(configuration, rating(configuration));
    }
    auto const list = VPNRatingsListModel::create(ratings);
    auto const serialized = list->serialize();
    EXPECT_EQ(serialized.type(), QVariant::List);
    EXPECT_EQ(VPNRatingsListModel::deserialize(serialized), list);

    // Reversed order reads back equal: order plays no part.
    auto reversed = serialized.toList();
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(VPNRatingsListModel::deserialize(reversed), list);
}

TEST(VPNRatingsListModel, DeserializeSkipsBadElementsAndKeepsTheFirstOfAConfiguration)
{
    auto const first = rating("a", "10.0.0.1");
    auto const later = rating("a", "10.0.0.2");
    // Four elements: a map with no server or check date, two ratings for "a" with different
    // servers, and plain text; only the first "a" survives.
    auto const read = VPNRatingsListModel::deserialize(
        QVariantList { QVariantMap { { "configuration_id", "b" } }, first.serialize(), later.serialize(), "junk" });
    ASSERT_TRUE(read);
    ASSERT_EQ(read->ratings.size(), 1u);
    EXPECT_EQ(read->ratings.at("a"), first);

    // A list with no readable element, an empty list, and a lone map instead of a list are all
    // refused.
    EXPECT_FALSE(VPNRatingsListModel::deserialize(QVariantList { "junk" }));
    EXPECT_FALSE(VPNRatingsListModel::deserialize(QVariantList()));
    EXPECT_FALSE(VPNRatingsListModel::deserialize(first.serialize()));
}
