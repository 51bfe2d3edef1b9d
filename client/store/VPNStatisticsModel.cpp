/*
 * Combines the time and data entries into one statistics record. Each entry is stored as a nested
 * map under its own key, and a record with neither entry is no record.
 */
#include "VPNStatisticsModel.h"

#include <QVariantMap>

VPNStatisticsModel::VPNStatisticsModel(
    std::optional<VPNStatisticsEntryModel> const& time, std::optional<VPNStatisticsEntryModel> const& data)
    : time(time)
    , data(data)
{
}

std::optional<VPNStatisticsModel> VPNStatisticsModel::create(
    std::optional<VPNStatisticsEntryModel> const& time, std::optional<VPNStatisticsEntryModel> const& data)
{
    if (!time && !data) {
        return std::nullopt;
    }
    return VPNStatisticsModel(time, data);
}

std::optional<VPNStatisticsModel> VPNStatisticsModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    // A missing key gives an empty map, which the entry's create rejects as all zeros, so an
    // absent entry and an all-zero entry both read as none.
    return create(VPNStatisticsEntryModel::deserialize(map.value(timeKey)),
        VPNStatisticsEntryModel::deserialize(map.value(dataKey)));
}

QVariant VPNStatisticsModel::serialize() const
{
    QVariantMap map;
    if (time) {
        map.insert(timeKey, time->serialize());
    }
    if (data) {
        map.insert(dataKey, data->serialize());
    }
    return map;
}

bool operator==(VPNStatisticsModel const& left, VPNStatisticsModel const& right)
{
    // Two absent entries compare equal; present entries compare all three of their counts.
    return &left == &right || (left.time == right.time && left.data == right.data);
}

bool operator!=(VPNStatisticsModel const& left, VPNStatisticsModel const& right)
{
    return !(left == right);
}
