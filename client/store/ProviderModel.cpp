/*
 * Builds and persists the provider registration record and computes the fixed identity values. The
 * constructor normalizes the status, so every path through create or deserialize yields a
 * lower-case status with a matching isEnabled.
 */
#include "ProviderModel.h"

#include "LumatrelBuildSettings.h"

#include <QCryptographicHash>
#include <QSysInfo>
#include <QVariantMap>

std::string const ProviderModel::platform = LUMATREL_PLATFORM;
std::string const ProviderModel::subplatform = LUMATREL_SUBPLATFORM;
std::string const ProviderModel::version = LUMATREL_VERSION;
std::string const ProviderModel::providerID = LUMATREL_PROVIDER_ID;
// Computed during static initialization from the machine identifier, so it stays the same for the
// whole run.
std::string const ProviderModel::deviceID = ProviderModel::deviceIDFromMachineID(QSysInfo::machineUniqueId());

namespace {

std::string asciiLowerCase(std::string text)
{
    // Only bytes A to Z change; every other byte, including those of multibyte UTF-8 characters,
    // passes through.
    for (auto& byte : text) {
        if (byte >= 'A' && byte <= 'Z') {
            byte = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return text;
}

} // namespace

// isEnabled reads the member already lowered, not the parameter, which works because status is
// declared before isEnabled. Example: "Enabled" becomes "enabled" and isEnabled is true, while
// "on" gives false.
ProviderModel::ProviderModel(std::string nodeID, std::string status)
    : nodeID(std::move(nodeID))
    , status(asciiLowerCase(std::move(status)))
    , isEnabled(this->status == statusEnabled)
{
}

std::optional<ProviderModel> ProviderModel::create(std::string const& nodeID, std::string const& status)
{
    if (nodeID.empty() || status.empty()) {
        return std::nullopt;
    }
    return ProviderModel(nodeID, status);
}

std::optional<ProviderModel> ProviderModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    return create(map.value(nodeIDKey).toString().toStdString(), map.value(statusKey).toString().toStdString());
}

QVariant ProviderModel::serialize() const
{
    QVariantMap map;
    map.insert(nodeIDKey, QString::fromStdString(nodeID));
    map.insert(statusKey, QString::fromStdString(status));
    return map;
}

std::string ProviderModel::deviceIDFromMachineID(QByteArray const& machineID)
{
    return QCryptographicHash::hash(machineID, QCryptographicHash::Sha256).toHex().toStdString();
}

bool operator==(ProviderModel const& left, ProviderModel const& right)
{
    return &left == &right
        || (left.nodeID == right.nodeID && left.status == right.status && left.isEnabled == right.isEnabled);
}

bool operator!=(ProviderModel const& left, ProviderModel const& right)
{
    return !(left == right);
}
