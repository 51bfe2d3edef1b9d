#pragma once

// Helpers shared by the record tests: a fixed time zone, a round-trip check and a few sample records.
#include "models/AccountModel.h"
#include "models/ConfigurationModel.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <QVariant>
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Failed comparisons of stored maps print as JSON instead of raw bytes.
inline void PrintTo(QVariantMap const& map, std::ostream* stream)
{
    *stream << QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact).toStdString();
}

// Dates are stored as local time: every record test runs in UTC unless it sets another zone itself.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(char const* zone)
        : previous(qgetenv("TZ"))
        , hadPrevious(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (hadPrevious) {
            qputenv("TZ", previous);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    QByteArray previous;
    bool hadPrevious;
};

class UtcEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { zone.emplace("UTC0"); }
    void TearDown() override { zone.reset(); }

private:
    std::optional<ScopedTimeZone> zone;
};

inline ::testing::Environment* const utcEnvironment = ::testing::AddGlobalTestEnvironment(new UtcEnvironment);

using TimePoint = std::chrono::system_clock::time_point;

// 2026-03-01 12:00:00 UTC.
inline TimePoint const referenceTime = TimePoint(std::chrono::seconds(1772366400));

// The record that deserialize gives back for a stored value, serialised again: comparing it with a
// literal map checks both the reading rules and the stored key texts in one step.
template<typename Record> std::optional<QVariantMap> readBack(QVariant const& stored)
{
    auto const record = Record::deserialize(stored);
    if (!record) {
        return std::nullopt;
    }
    return record->serialize().toMap();
}

// A stored value and what it must read back as (nothing: refused).
struct StoredCase
{
    char const* description;
    QVariant stored;
    std::optional<QVariantMap> readBack;
};

template<typename Record> void checkStoredCases(std::vector<StoredCase> const& cases)
{
    for (auto const& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(readBack<Record>(row.stored), row.readBack);
    }
}

// A stored map with one key set or taken out, for the cases of a table.
inline QVariantMap with(QVariantMap map, QString const& key, QVariant const& value)
{
    map.insert(key, value);
    return map;
}

inline QVariantMap without(QVariantMap map, QString const& key)
{
    map.remove(key);
    return map;
}

template<typename Record> void expectRoundTrip(Record const& record)
{
    auto const back = Record::deserialize(record.serialize());
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == record);
}

inline ConfigurationModel openVPNConfiguration(
    std::string const& uid, ConfigurationFlags flags = ConfigurationFlags::None)
{
    return *ConfigurationModel::create(uid, "Server " + uid, "de", flags, {},
        *ConfigurationOpenVPNModel::create("client\nremote " + uid + ".example 1194\n", std::nullopt, std::nullopt,
            std::nullopt, std::nullopt, std::nullopt, ConfigurationOpenVPNFlags::None));
}

inline ConfigurationModel ikev2Configuration(
    std::string const& uid, ConfigurationFlags flags = ConfigurationFlags::None)
{
    return *ConfigurationModel::create(uid, "Server " + uid, "nl", flags, {},
        *ConfigurationIKEv2Model::create(
            uid + ".example", std::nullopt, std::nullopt, std::nullopt, ConfigurationIKEv2Flags::None));
}

inline AccountOnlineModel onlineAccount(std::optional<AccountSubscriptionModel> const& subscription = std::nullopt)
{
    return *AccountOnlineModel::create(
        *AccountEmailInteractiveModel::create("user@example.org", "secret"), subscription, std::nullopt, std::nullopt);
}
