#pragma once

#include <QByteArray>
#include <QVariant>
#include <optional>
#include <string>

// This installation's registration with the backend, plus the identity values sent with every
// backend request. `isEnabled` follows from the status when the record is built and is never stored.
class ProviderModel
{
public:
    static constexpr char const* nodeIDKey = "node_id";
    static constexpr char const* statusKey = "status";
    static constexpr char const* statusEnabled = "enabled";
    static constexpr char const* statusDisabled = "disabled";

    // Fixed for the run; set before the application object exists.
    static std::string const platform;
    static std::string const subplatform;
    static std::string const version;
    static std::string const providerID;
    static std::string const deviceID;

    // Lower-cases the status (ASCII letters only) and derives `isEnabled`.
    ProviderModel(std::string nodeID, std::string status);

    static std::optional<ProviderModel> create(std::string const& nodeID, std::string const& status);
    static std::optional<ProviderModel> deserialize(QVariant const& value);
    QVariant serialize() const;

    // The SHA-256 digest of the machine identifier, in lower-case hexadecimal; an empty identifier
    // is hashed like any other.
    static std::string deviceIDFromMachineID(QByteArray const& machineID);

    std::string nodeID;
    std::string status;
    bool isEnabled;
};

bool operator==(ProviderModel const& left, ProviderModel const& right);
bool operator!=(ProviderModel const& left, ProviderModel const& right);
