#pragma once

#include "PlatformLinkModel.h"

#include <QVariant>
#include <chrono>
#include <optional>
#include <vector>

// The whole platform bar as the backend sent it, with the time it was fetched.
class PlatformLinksListModel
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static constexpr char const* retrievedDateKey = "retrieved_date";
    static constexpr char const* platformLinksKey = "platform_links";

    PlatformLinksListModel(TimePoint retrievedDate, std::vector<PlatformLinkModel> platformLinks);

    // Never fails; keeps the first link of each name, in the given order.
    static std::optional<PlatformLinksListModel> create(
        TimePoint const& retrievedDate, std::vector<PlatformLinkModel> const& platformLinks);
    static std::optional<PlatformLinksListModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    TimePoint retrievedDate;
    std::vector<PlatformLinkModel> platformLinks;
};

bool operator==(PlatformLinksListModel const& left, PlatformLinksListModel const& right);
bool operator!=(PlatformLinksListModel const& left, PlatformLinksListModel const& right);
