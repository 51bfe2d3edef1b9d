/*
 * Builds, reads and writes one limit, usage and accumulator entry, where a count of 0 and a
 * missing key mean the same thing. create rejects an entry of three zeros, so an entry made by
 * create always serialises to a map with at least one key.
 */
#include "VPNStatisticsEntryModel.h"

#include <QVariantMap>

VPNStatisticsEntryModel::VPNStatisticsEntryModel(std::uint64_t limit, std::uint64_t usage, std::uint64_t accumulator)
    : limit(limit)
    , usage(usage)
    , accumulator(accumulator)
{
}

std::optional<VPNStatisticsEntryModel> VPNStatisticsEntryModel::create(
    std::uint64_t limit, std::uint64_t usage, std::uint64_t accumulator)
{
    if (limit == 0 && usage == 0 && accumulator == 0) {
        return std::nullopt;
    }
    return VPNStatisticsEntryModel(limit, usage, accumulator);
}

std::optional<VPNStatisticsEntryModel> VPNStatisticsEntryModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    // toULongLong gives 0 for a missing or unconvertible value, so such keys read as 0; an empty
    // map therefore gives no entry.
    return create(
        map.value(limitKey).toULongLong(), map.value(usageKey).toULongLong(), map.value(accumulatorKey).toULongLong());
}

QVariant VPNStatisticsEntryModel::serialize() const
{
    QVariantMap map;
    if (limit != 0) {
        // Converted to qulonglong, the type QVariant holds for unsigned 64-bit values.
        map.insert(limitKey, qulonglong(limit));
    }
    if (usage != 0) {
        map.insert(usageKey, qulonglong(usage));
    }
    if (accumulator != 0) {
        map.insert(accumulatorKey, qulonglong(accumulator));
    }
    return map;
}

bool operator==(VPNStatisticsEntryModel const& left, VPNStatisticsEntryModel const& right)
{
    return left.limit == right.limit && left.usage == right.usage && left.accumulator == right.accumulator;
}

bool operator!=(VPNStatisticsEntryModel const& left, VPNStatisticsEntryModel const& right)
{
    return !(left == right);
}
