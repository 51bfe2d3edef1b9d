#pragma once

#include "VPNStatisticsEntryModel.h"

#include <QVariant>
#include <optional>

// The account's limits on connected time and on transferred data, with their use.
class VPNStatisticsModel
{
public:
    static constexpr char const* timeKey = "time";
    // Stored records carry the data entry under "date"; the text must stay as it is.
    static constexpr char const* dataKey = "date";

    VPNStatisticsModel(
        std::optional<VPNStatisticsEntryModel> const& time, std::optional<VPNStatisticsEntryModel> const& data);

    // Nothing when both entries are absent.
    static std::optional<VPNStatisticsModel> create(
        std::optional<VPNStatisticsEntryModel> const& time, std::optional<VPNStatisticsEntryModel> const& data);
    static std::optional<VPNStatisticsModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::optional<VPNStatisticsEntryModel> time;
    std::optional<VPNStatisticsEntryModel> data;
};

bool operator==(VPNStatisticsModel const& left, VPNStatisticsModel const& right);
bool operator!=(VPNStatisticsModel const& left, VPNStatisticsModel const& right);
