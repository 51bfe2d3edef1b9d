/*
 * Holds rating prompts keyed by configuration id and converts them to and from a list of rating
 * maps. deserialize keeps only the readable elements and passes the resulting map to create, so a
 * list in which no element reads gives no model.
 */
#include "VPNRatingsListModel.h"

#include <QVariantList>

VPNRatingsListModel::VPNRatingsListModel(Ratings const& ratings)
    : ratings(ratings)
{
}

std::optional<VPNRatingsListModel> VPNRatingsListModel::create(Ratings const& ratings)
{
    if (ratings.empty()) {
        return std::nullopt;
    }
    return VPNRatingsListModel(ratings);
}

std::optional<VPNRatingsListModel> VPNRatingsListModel::deserialize(QVariant const& value)
{
    Ratings ratings;
    // A value that is not a list gives an empty list, and therefore no model.
    for (auto const& element : value.toList()) {
        if (auto rating = VPNRatingModel::deserialize(element)) {
            // emplace keeps an existing entry, so the first element of a configuration wins.
            auto const configurationID = rating->configurationID;
            ratings.emplace(configurationID, std::move(*rating));
        }
    }
    return create(ratings);
}

QVariant VPNRatingsListModel::serialize() const
{
    QVariantList list;
    for (auto const& entry : ratings) {
        list.append(entry.second.serialize());
    }
    return list;
}

bool operator==(VPNRatingsListModel const& left, VPNRatingsListModel const& right)
{
    if (&left == &right) {
        return true;
    }
    if (left.ratings.size() != right.ratings.size()) {
        return false;
    }
    // With the sizes already equal, finding every left key in right with an equal rating proves
    // the two maps hold the same entries, whatever their iteration order.
    for (auto const& entry : left.ratings) {
        auto const found = right.ratings.find(entry.first);
        if (found == right.ratings.end() || found->second != entry.second) {
            return false;
        }
    }
    return true;
}

bool operator!=(VPNRatingsListModel const& left, VPNRatingsListModel const& right)
{
    return !(left == right);
}
