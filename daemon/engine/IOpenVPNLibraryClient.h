// What the OpenVPN driver uses of a library client. The engine's OpenVPNClient is the one the
// service runs; the driver's client factory lets tests put a scripted client in its place.
#pragma once

#include "ClientTypes.h"

class IOpenVPNLibraryClient
{
public:
    virtual ~IOpenVPNLibraryClient() = default;
    // Checks the merged profile (OpenVPNClient::parse_options) and keeps it for connect().
    virtual lumatrel::engine::EvalConfig eval_config(lumatrel::engine::Config const& config) = 0;
    virtual lumatrel::engine::Status provide_creds(lumatrel::engine::ProvideCreds const& creds) = 0;
    // Blocks for the whole session; the delegate's callbacks arrive on the calling thread meanwhile.
    virtual lumatrel::engine::Status connect() = 0;
    // Any thread, any time; a stop before connect() has started makes it end without a session.
    virtual void stop() = 0;
    virtual lumatrel::engine::TransportStats transport_stats() const = 0;
};
