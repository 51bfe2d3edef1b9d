#pragma once

#include <QVariant>
#include <chrono>
#include <optional>
#include <string>

// The user's own choices: the configuration to connect next, the one connected last (for the
// reconnect after a restart), the kill switch and the date of sign-in.
class SettingsModel
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static constexpr char const* selectedConfigurationKey = "configuration";
    static constexpr char const* connectedConfigurationKey = "connected_configuration";
    static constexpr char const* vpnKillSwitchKey = "vpn_kill_switch";
    static constexpr char const* loggedInDateKey = "logged_in_date";

    SettingsModel(std::optional<std::string> selectedConfiguration, std::optional<std::string> connectedConfiguration,
        bool vpnKillSwitch, std::optional<TimePoint> loggedInDate);

    // Nothing only when every field is empty: a false flag with nothing else is no settings at all.
    static std::optional<SettingsModel> create(std::optional<std::string> const& selectedConfiguration,
        std::optional<std::string> const& connectedConfiguration, bool vpnKillSwitch,
        std::optional<TimePoint> const& loggedInDate);
    static std::optional<SettingsModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    std::optional<std::string> selectedConfiguration;
    std::optional<std::string> connectedConfiguration;
    bool vpnKillSwitch;
    std::optional<TimePoint> loggedInDate;
};

bool operator==(SettingsModel const& left, SettingsModel const& right);
bool operator!=(SettingsModel const& left, SettingsModel const& right);
