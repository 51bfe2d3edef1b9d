// The driver's library client in the service: an OpenVPNClient that reports to the driver.
#pragma once

#include "IOpenVPNLibraryClient.h"
#include "engine/OpenVPNClient.h"

#include <memory>

class OpenVPNLibraryClient : public IOpenVPNLibraryClient
{
public:
    // settings: the openvpn program and the socket folder; tests point them at a stand-in program.
    OpenVPNLibraryClient(std::shared_ptr<IOpenVPNClientDelegate> const& delegate,
        std::shared_ptr<IOpenVPNTunBuilder> const& tunBuilder,
        lumatrel::engine::EngineSettings const& settings = lumatrel::engine::EngineSettings::defaults());

    lumatrel::engine::EvalConfig eval_config(lumatrel::engine::Config const& config) override;
    lumatrel::engine::Status provide_creds(lumatrel::engine::ProvideCreds const& creds) override;
    lumatrel::engine::Status connect() override;
    void stop() override;
    lumatrel::engine::TransportStats transport_stats() const override;

private:
    std::unique_ptr<OpenVPNClient> m_client;
};
