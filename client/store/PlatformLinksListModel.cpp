/*
 * Holds the platform bar as a fetch time plus its links, and converts it to and from the settings
 * map. deserialize requires a readable fetch time, drops each link that PlatformLinkModel refuses,
 * and passes the rest to create, which removes later links whose name repeats an earlier one.
 */
#include "PlatformLinksListModel.h"

#include "RecordTime.h"

#include <QVariantList>
#include <QVariantMap>
#include <set>
#include <string>

PlatformLinksListModel::PlatformLinksListModel(TimePoint retrievedDate, std::vector<PlatformLinkModel> platformLinks)
    : retrievedDate(retrievedDate)
    , platformLinks(std::move(platformLinks))
{
}

std::optional<PlatformLinksListModel> PlatformLinksListModel::create(
    TimePoint const& retrievedDate, std::vector<PlatformLinkModel> const& platformLinks)
{
    std::set<std::string> namesSeen;
    std::vector<PlatformLinkModel> kept;
    for (auto const& link : platformLinks) {
        // insert reports false for a name already in the set; names A, B, A keep the first A and
        // B, in that order.
        if (namesSeen.insert(link.name).second) {
            kept.push_back(link);
        }
    }
    return PlatformLinksListModel(retrievedDate, std::move(kept));
}

std::optional<PlatformLinksListModel> PlatformLinksListModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    auto const retrievedDate = RecordTime::fromText(map.value(retrievedDateKey).toString());
    if (!retrievedDate) {
        return std::nullopt;
    }
    std::vector<PlatformLinkModel> links;
    // A missing or non-list value reads as an empty list, which gives an empty bar. Refused links
    // are dropped before the name check, so an invalid first link does not hide a valid later one
    // of the same name.
    for (auto const& element : map.value(platformLinksKey).toList()) {
        if (auto link = PlatformLinkModel::deserialize(element)) {
            links.push_back(std::move(*link));
        }
    }
    return create(*retrievedDate, links);
}

QVariant PlatformLinksListModel::serialize() const
{
    QVariantList links;
    for (auto const& link : platformLinks) {
        links.append(link.serialize());
    }
    QVariantMap map;
    map.insert(retrievedDateKey, RecordTime::toText(retrievedDate));
    // Always written, also empty: an empty bar is a valid answer of the backend.
    map.insert(platformLinksKey, links);
    return map;
}

bool operator==(PlatformLinksListModel const& left, PlatformLinksListModel const& right)
{
    return &left == &right || (left.retrievedDate == right.retrievedDate && left.platformLinks == right.platformLinks);
}

bool operator!=(PlatformLinksListModel const& left, PlatformLinksListModel const& right)
{
    return !(left == right);
}
