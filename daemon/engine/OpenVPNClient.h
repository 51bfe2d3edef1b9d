// The service's library client, the one the OpenVPN driver runs: forwards the engine's events and
// log lines to a delegate and the tunnel-building requests to an optional tun builder, both held
// weakly.
#pragma once

#include "IOpenVPNClientDelegate.h"
#include "IOpenVPNTunBuilder.h"
#include "OpenVPNClientBase.h"

#include <memory>
#include <mutex>
#include <string>

class OpenVPNClient : public lumatrel::engine::OpenVPNClientBase
{
public:
    // settings: where the openvpn program and the socket folder are; tests pass a fake program.
    OpenVPNClient(std::shared_ptr<IOpenVPNClientDelegate> const& delegate,
        std::shared_ptr<IOpenVPNTunBuilder> const& tunBuilder, lumatrel::engine::EngineSettings settings);
    ~OpenVPNClient() override;

    // Merges the profile into one self-contained text: inline blocks only, lines of at most
    // 512 bytes, at most 262144 bytes. Throws lumatrel::engine::ProfileMergeError. The one merge of
    // a connect: eval_config takes its result as it is.
    static std::string parse_options(std::string const& profile);

    bool tun_builder_new() override;
    bool tun_builder_set_layer(int layer) override;
    bool tun_builder_set_remote_address(std::string const& address, bool ipv6) override;
    bool tun_builder_add_address(
        std::string const& address, int prefixLength, std::string const& gateway, bool ipv6, bool net30) override;
    bool tun_builder_reroute_gw(bool ipv4, bool ipv6, unsigned int flags) override;
    bool tun_builder_add_route(std::string const& address, int prefixLength, int metric, bool ipv6) override;
    bool tun_builder_exclude_route(std::string const& address, int prefixLength, int metric, bool ipv6) override;
    bool tun_builder_add_dns_server(std::string const& address, bool ipv6) override;
    bool tun_builder_add_search_domain(std::string const& domain) override;
    bool tun_builder_set_mtu(int mtu) override;
    bool tun_builder_set_session_name(std::string const& name) override;
    int tun_builder_establish() override;

    bool socket_protect(int socket, std::string remote, bool ipv6) override;
    bool pause_on_connection_timeout() override;
    void event(lumatrel::engine::Event const& event) override;
    void log(lumatrel::engine::LogInfo const& info) override;
    void external_pki_cert_request(lumatrel::engine::ExternalPKICertRequest& request) override;
    void external_pki_sign_request(lumatrel::engine::ExternalPKISignRequest& request) override;

private:
    std::weak_ptr<IOpenVPNClientDelegate> delegate_;
    std::weak_ptr<IOpenVPNTunBuilder> tunBuilder_;
    // Held around every forwarding call; recursive so a delegate may stop the client from a callback.
    std::recursive_mutex mutex_;
};
