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
    static char const* const nodeIDKey;
    static char const* const statusKey;
    static char const* const statusEnabled;
    static char const* const statusDisabled;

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
