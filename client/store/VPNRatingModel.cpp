/*
 * Builds, reads and writes the record of one configuration's rating prompt. The configuration id,
 * server address and check date are required. The rating date, answer and message are optional and
 * are written only when present. deserialize checks that the required keys exist, parses the dates
 * with RecordTime and hands everything to create, which rejects an empty id or address and drops
 * an empty message.
 */
#include "VPNRatingModel.h"

#include "RecordTime.h"

#include <QVariantMap>

VPNRatingModel::VPNRatingModel(std::string const& configurationID, std::string const& serverIP,
    TimePoint const& checkDate, std::optional<TimePoint> const& ratingDate, std::optional<bool> isGood,
    std::optional<std::string> const& message)
    : configurationID(configurationID)
    , serverIP(serverIP)
    , checkDate(checkDate)
    , ratingDate(ratingDate)
    , isGood(isGood)
    , message(message)
{
}

std::optional<VPNRatingModel> VPNRatingModel::create(std::string const& configurationID, std::string const& serverIP,
    TimePoint const& checkDate, std::optional<TimePoint> const& ratingDate, std::optional<bool> isGood,
    std::optional<std::string> const& message)
{
    // An empty id or address gives no rating, so deserialize drops such an element from the list.
    if (configurationID.empty() || serverIP.empty()) {
        return std::nullopt;
    }
    // An empty message becomes absent, so serialize never writes an empty message text.
    auto const nonEmptyMessage = message && !message->empty() ? message : std::nullopt;
    return VPNRatingModel(configurationID, serverIP, checkDate, ratingDate, isGood, nonEmptyMessage);
}

std::optional<VPNRatingModel> VPNRatingModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    // Only the presence of the three keys is checked here; create catches an empty id or address.
    if (!map.contains(configurationIDKey) || !map.contains(serverIPKey) || !map.contains(checkDateKey)) {
        return std::nullopt;
    }
    // An unreadable check date rejects the whole element, unlike the rating date below.
    auto const checkDate = RecordTime::fromText(map.value(checkDateKey).toString());
    if (!checkDate) {
        return std::nullopt;
    }
    // An unreadable rating date loses only that date; the answer itself is kept.
    auto const ratingDate
        = map.contains(ratingDateKey) ? RecordTime::fromText(map.value(ratingDateKey).toString()) : std::nullopt;
    // The key's presence decides whether there is an answer, so a stored false stays a "not good"
    // answer and is not read as no answer.
    auto const isGood = map.contains(isGoodKey) ? std::optional<bool>(map.value(isGoodKey).toBool()) : std::nullopt;
    auto const message = map.contains(messageKey)
        ? std::optional<std::string>(map.value(messageKey).toString().toStdString())
        : std::nullopt;
    return create(map.value(configurationIDKey).toString().toStdString(),
        map.value(serverIPKey).toString().toStdString(), *checkDate, ratingDate, isGood, message);
}

QVariant VPNRatingModel::serialize() const
{
    QVariantMap map;
    map.insert(configurationIDKey, QString::fromStdString(configurationID));
    map.insert(serverIPKey, QString::fromStdString(serverIP));
    // The check date is required, so it is written unconditionally, unlike the three optional
    // fields below.
    map.insert(checkDateKey, RecordTime::toText(checkDate));
    if (ratingDate) {
        map.insert(ratingDateKey, RecordTime::toText(*ratingDate));
    }
    if (isGood) {
        map.insert(isGoodKey, *isGood);
    }
    if (message) {
        map.insert(messageKey, QString::fromStdString(*message));
    }
    return map;
}

bool operator==(VPNRatingModel const& left, VPNRatingModel const& right)
{
    return &left == &right
        || (left.configurationID == right.configurationID && left.serverIP == right.serverIP
            && left.checkDate == right.checkDate && left.ratingDate == right.ratingDate && left.isGood == right.isGood
            && left.message == right.message);
}

bool operator!=(VPNRatingModel const& left, VPNRatingModel const& right)
{
    return !(left == right);
}
