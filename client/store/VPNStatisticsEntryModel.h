#pragma once

#include <QVariant>
#include <cstdint>
#include <optional>

// One limited quantity of an account (seconds of connected time or bytes of data): the limit, the
// use the backend last reported and the use counted locally since then.
class VPNStatisticsEntryModel
{
public:
    static constexpr char const* limitKey = "limit";
    static constexpr char const* usageKey = "usage";
    static constexpr char const* accumulatorKey = "accumulator";

    VPNStatisticsEntryModel(std::uint64_t limit, std::uint64_t usage, std::uint64_t accumulator);

    // Nothing when all three are 0; a use above the limit is accepted.
    static std::optional<VPNStatisticsEntryModel> create(
        std::uint64_t limit, std::uint64_t usage, std::uint64_t accumulator);
    static std::optional<VPNStatisticsEntryModel> deserialize(QVariant const& value);
    // Counts of 0 are left out of the map.
    QVariant serialize() const;

    std::uint64_t limit;
    std::uint64_t usage;
    std::uint64_t accumulator;
};

bool operator==(VPNStatisticsEntryModel const& left, VPNStatisticsEntryModel const& right);
bool operator!=(VPNStatisticsEntryModel const& left, VPNStatisticsEntryModel const& right);
