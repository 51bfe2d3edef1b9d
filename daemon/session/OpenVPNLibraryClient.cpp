/*
 * Wraps an OpenVPNClient that it alone owns and forwards each call to it, returning the results
 * unchanged. The client is built from the delegate, tun builder and settings given here.
 */
#include "OpenVPNLibraryClient.h"

OpenVPNLibraryClient::OpenVPNLibraryClient(std::shared_ptr<IOpenVPNClientDelegate> const& delegate,
    std::shared_ptr<IOpenVPNTunBuilder> const& tunBuilder, lumatrel::engine::EngineSettings const& settings)
    : m_client(std::make_unique<OpenVPNClient>(delegate, tunBuilder, settings))
{
}

lumatrel::engine::EvalConfig OpenVPNLibraryClient::eval_config(lumatrel::engine::Config const& config)
{
    return m_client->eval_config(config);
}

lumatrel::engine::Status OpenVPNLibraryClient::provide_creds(lumatrel::engine::ProvideCreds const& creds)
{
    return m_client->provide_creds(creds);
}

lumatrel::engine::Status OpenVPNLibraryClient::connect()
{
    // The session runs inside this call, and its status comes back as given.
    return m_client->connect();
}

void OpenVPNLibraryClient::stop()
{
    m_client->stop();
}

lumatrel::engine::TransportStats OpenVPNLibraryClient::transport_stats() const
{
    return m_client->transport_stats();
}
