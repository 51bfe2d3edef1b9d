/*
 * Builds, reads and writes the user's settings record, treating empty strings and an epoch sign-in
 * date as absent fields, so that a record with nothing set is no record at all. create is the
 * single gate: the constructor accepts anything, but deserialize passes every stored value through
 * create. serialize writes only the fields that are present, so a field that create made absent is
 * never stored.
 */
#include "SettingsModel.h"

#include "RecordTime.h"

#include <QVariantMap>

namespace {

// An empty string counts as missing, because a map key that is absent reads back as empty text in
// deserialize.
std::optional<std::string> nonEmpty(std::optional<std::string> const& text)
{
    if (text && !text->empty()) {
        return text;
    }
    return std::nullopt;
}

} // namespace

SettingsModel::SettingsModel(std::optional<std::string> selectedConfiguration,
    std::optional<std::string> connectedConfiguration, bool vpnKillSwitch, std::optional<TimePoint> loggedInDate)
    : selectedConfiguration(std::move(selectedConfiguration))
    , connectedConfiguration(std::move(connectedConfiguration))
    , vpnKillSwitch(vpnKillSwitch)
    , loggedInDate(std::move(loggedInDate))
{
}

std::optional<SettingsModel> SettingsModel::create(std::optional<std::string> const& selectedConfiguration,
    std::optional<std::string> const& connectedConfiguration, bool vpnKillSwitch,
    std::optional<TimePoint> const& loggedInDate)
{
    auto const selected = nonEmpty(selectedConfiguration);
    auto const connected = nonEmpty(connectedConfiguration);
    // A date at the epoch counts as no sign-in date; RecordTime::isEpoch decides exactly which
    // time points that covers.
    auto const date = loggedInDate && !RecordTime::isEpoch(*loggedInDate) ? loggedInDate : std::nullopt;
    // The flag counts as content on its own: the kill switch set with nothing else still gives a
    // record, while the same flag cleared gives none.
    if (!selected && !connected && !vpnKillSwitch && !date) {
        return std::nullopt;
    }
    return SettingsModel(selected, connected, vpnKillSwitch, date);
}

std::optional<SettingsModel> SettingsModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    // A missing key reads as empty text or false, and create turns those into absent fields; for
    // the date, a missing key hands empty text to RecordTime::fromText.
    return create(map.value(selectedConfigurationKey).toString().toStdString(),
        map.value(connectedConfigurationKey).toString().toStdString(), map.value(vpnKillSwitchKey).toBool(),
        RecordTime::fromText(map.value(loggedInDateKey).toString()));
}

QVariant SettingsModel::serialize() const
{
    QVariantMap map;
    if (selectedConfiguration) {
        map.insert(selectedConfigurationKey, QString::fromStdString(*selectedConfiguration));
    }
    if (connectedConfiguration) {
        map.insert(connectedConfigurationKey, QString::fromStdString(*connectedConfiguration));
    }
    // A false flag is left out rather than written as false; reading a missing flag gives false.
    if (vpnKillSwitch) {
        map.insert(vpnKillSwitchKey, true);
    }
    if (loggedInDate) {
        map.insert(loggedInDateKey, RecordTime::toText(*loggedInDate));
    }
    return map;
}

bool operator==(SettingsModel const& left, SettingsModel const& right)
{
    // Comparing an object with itself returns at once; otherwise all four fields must match, and
    // two absent optionals compare equal.
    return &left == &right
        || (left.selectedConfiguration == right.selectedConfiguration
            && left.connectedConfiguration == right.connectedConfiguration && left.vpnKillSwitch == right.vpnKillSwitch
            && left.loggedInDate == right.loggedInDate);
}

bool operator!=(SettingsModel const& left, SettingsModel const& right)
{
    return !(left == right);
}
