/*
 * Declares the rating record of one configuration, the map keys it is stored under, and a
 * validating create beside a constructor that checks nothing.
 */
#pragma once

#include <QVariant>
#include <chrono>
#include <optional>
#include <string>

// The rating prompt of one server configuration: when it was offered for which server, and the
// user's answer once given.
class VPNRatingModel
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // These texts appear in stored records; renaming one makes existing records lose that field,
    // or for the first three, the whole element.
    static constexpr char const* configurationIDKey = "configuration_id";
    static constexpr char const* serverIPKey = "server_ip";
    static constexpr char const* checkDateKey = "check_date";
    static constexpr char const* ratingDateKey = "rating_date";
    static constexpr char const* isGoodKey = "is_good";
    static constexpr char const* messageKey = "message";

    VPNRatingModel(std::string const& configurationID, std::string const& serverIP, TimePoint const& checkDate,
        std::optional<TimePoint> const& ratingDate, std::optional<bool> isGood,
        std::optional<std::string> const& message);

    // Gives nothing for an empty configuration id or server address, and turns an empty message
    // into none.
    static std::optional<VPNRatingModel> create(std::string const& configurationID, std::string const& serverIP,
        TimePoint const& checkDate, std::optional<TimePoint> const& ratingDate, std::optional<bool> isGood,
        std::optional<std::string> const& message);
    static std::optional<VPNRatingModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::string configurationID;
    std::string serverIP;
    // checkDate is the only date without an optional, since deserialize rejects an element that
    // lacks a readable one.
    TimePoint checkDate;
    std::optional<TimePoint> ratingDate;
    std::optional<bool> isGood;
    std::optional<std::string> message;
};

bool operator==(VPNRatingModel const& left, VPNRatingModel const& right);
bool operator!=(VPNRatingModel const& left, VPNRatingModel const& right);
