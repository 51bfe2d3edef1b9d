// The OpenVPN client surface of the engine. Each session runs the openvpn program as a child,
// driven over a private management socket; see ManagementSession for the translation of its
// messages into events.
#pragma once

#include "ClientTypes.h"
#include "IOpenVPNLibraryClient.h"

#include <memory>
#include <string>

namespace lumatrel::engine {

class ClientSessionState;

class OpenVPNClientBase : public IOpenVPNLibraryClient
{
public:
    // settings: where the openvpn program and the socket folder are; every client names its own.
    explicit OpenVPNClientBase(EngineSettings settings);
    virtual ~OpenVPNClientBase();

    OpenVPNClientBase(OpenVPNClientBase const&) = delete;
    OpenVPNClientBase& operator=(OpenVPNClientBase const&) = delete;

    // Process-wide set-up, to be called once before the first client is used.
    static void init_process();

    // Validates the merged profile (the text OpenVPNClient::parse_options returned) against the
    // allow-list; starts no process.
    EvalConfig eval_config(Config const& config) override;
    // Keeps the credentials in memory for the next connect(); refuses CR, LF, NUL and over-long values.
    Status provide_creds(ProvideCreds const& creds) override;
    // Runs the whole session on the caller's thread; every callback arrives on this thread. A
    // session that ends normally or after a reported error ends with one DISCONNECTED event; a
    // failure (the program could not start, ended unasked before the tunnel was up, or stopped
    // answering) returns an error status instead, with no DISCONNECTED.
    Status connect() override;
    // Any thread, any time, also from inside a callback; never blocks, idempotent, latched.
    void stop() override;
    // Any thread, during connect().
    TransportStats transport_stats() const override;

    // Tunnel building: the openvpn program configures the device itself, so the engine never
    // calls these. The defaults refuse, as a builder that is not there would.
    virtual bool tun_builder_new() { return false; }
    virtual bool tun_builder_set_layer(int /*layer*/) { return false; }
    virtual bool tun_builder_set_remote_address(std::string const& /*address*/, bool /*ipv6*/) { return false; }
    virtual bool tun_builder_add_address(std::string const& /*address*/, int /*prefixLength*/,
        std::string const& /*gateway*/, bool /*ipv6*/, bool /*net30*/)
    {
        return false;
    }
    virtual bool tun_builder_reroute_gw(bool /*ipv4*/, bool /*ipv6*/, unsigned int /*flags*/) { return false; }
    virtual bool tun_builder_add_route(
        std::string const& /*address*/, int /*prefixLength*/, int /*metric*/, bool /*ipv6*/)
    {
        return false;
    }
    virtual bool tun_builder_exclude_route(
        std::string const& /*address*/, int /*prefixLength*/, int /*metric*/, bool /*ipv6*/)
    {
        return false;
    }
    virtual bool tun_builder_add_dns_server(std::string const& /*address*/, bool /*ipv6*/) { return false; }
    virtual bool tun_builder_add_search_domain(std::string const& /*domain*/) { return false; }
    virtual bool tun_builder_set_mtu(int /*mtu*/) { return false; }
    virtual bool tun_builder_set_session_name(std::string const& /*name*/) { return false; }
    virtual int tun_builder_establish() { return -1; }

    virtual bool socket_protect(int /*socket*/, std::string /*remote*/, bool /*ipv6*/) { return true; }
    virtual bool pause_on_connection_timeout() = 0;

    // Called on the connect() thread, one at a time, with no engine lock held.
    virtual void event(Event const& event) = 0;
    virtual void log(LogInfo const& info) = 0;

    virtual void external_pki_cert_request(ExternalPKICertRequest& request) = 0;
    virtual void external_pki_sign_request(ExternalPKISignRequest& request) = 0;

private:
    std::unique_ptr<ClientSessionState> state_;
};

} // namespace lumatrel::engine
