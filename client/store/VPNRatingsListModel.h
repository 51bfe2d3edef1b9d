#pragma once

#include "VPNRatingModel.h"

#include <QVariant>
#include <optional>
#include <string>
#include <unordered_map>

// The rating prompts of all configurations, one per configuration, keyed by its uid. Stored as a
// list, since each rating carries its own configuration uid.
class VPNRatingsListModel
{
public:
    using Ratings = std::unordered_map<std::string, VPNRatingModel>;

    explicit VPNRatingsListModel(Ratings const& ratings);

    // Nothing for an empty map: a stored list is never empty.
    static std::optional<VPNRatingsListModel> create(Ratings const& ratings);
    // When two elements name the same configuration, the first one wins.
    static std::optional<VPNRatingsListModel> deserialize(QVariant const& value);
    // A list in the map's own order, which callers must not rely on.
    QVariant serialize() const;

    Ratings ratings;
};

bool operator==(VPNRatingsListModel const& left, VPNRatingsListModel const& right);
bool operator!=(VPNRatingsListModel const& left, VPNRatingsListModel const& right);
