/*
 * Forwards the library client's callbacks. Events and log lines go to the delegate; address,
 * route, DNS, MTU, establish and socket-protection requests go to the tun builder. Each forwarding
 * call holds the recursive mutex while it locks the weak pointer. When the target is gone the call
 * does nothing but still reports success, except establish, which returns -1. The destructor
 * resets both pointers under the same mutex.
 */
#include "OpenVPNClient.h"

#include "ProfileMerge.h"

using namespace lumatrel::engine;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

} // namespace

OpenVPNClient::OpenVPNClient(std::shared_ptr<IOpenVPNClientDelegate> const& delegate,
    std::shared_ptr<IOpenVPNTunBuilder> const& tunBuilder, EngineSettings settings)
    : OpenVPNClientBase(std::move(settings))
    , delegate_(delegate)
    , tunBuilder_(tunBuilder)
{
}

OpenVPNClient::~OpenVPNClient()
{
    Lock lock(mutex_);
    delegate_.reset();
    tunBuilder_.reset();
}

std::string OpenVPNClient::parse_options(std::string const& profile)
{
    return ProfileMerge::merge(profile);
}

bool OpenVPNClient::tun_builder_new()
{
    return true;
}

bool OpenVPNClient::tun_builder_set_layer(int layer)
{
    // Only layer 3 (routed IP) is accepted; any other layer is reported back as a failure.
    return layer == 3;
}

bool OpenVPNClient::tun_builder_set_remote_address(std::string const& /*address*/, bool /*ipv6*/)
{
    Lock lock(mutex_);
    if (auto builder = tunBuilder_.lock()) {
        // A default MTU of 1500 is set whenever the remote address is given. tun_builder_set_mtu
        // passes the library's own value to the same setter.
        builder->setMtu(1500);
    }
    return true;
}

bool OpenVPNClient::tun_builder_add_address(
    std::string const& address, int prefixLength, std::string const& /*gateway*/, bool ipv6, bool /*net30*/)
{
    Lock lock(mutex_);
    if (auto builder = tunBuilder_.lock()) {
        if (ipv6) {
            builder->addIPv6Address(address, prefixLength);
        } else {
            builder->addIPv4Address(address, prefixLength);
        }
    }
    return true;
}

bool OpenVPNClient::tun_builder_reroute_gw(bool ipv4, bool ipv6, unsigned int /*flags*/)
{
    Lock lock(mutex_);
    if (auto builder = tunBuilder_.lock()) {
        if (ipv6) {
            // Each requested family's default-gateway redirection becomes a zero-length prefix
            // route. The false flag marks it as included, where tun_builder_exclude_route passes
            // true.
            builder->addIPv6Route("::", 0, false);
        }
        if (ipv4) {
            builder->addIPv4Route("0.0.0.0", 0, false);
        }
    }
    return true;
}

bool OpenVPNClient::tun_builder_add_route(std::string const& address, int prefixLength, int /*metric*/, bool ipv6)
{
    Lock lock(mutex_);
    auto builder = tunBuilder_.lock();
    // Routes whose address is the literal "remote_host" are dropped, yet the call still reports
    // them as accepted.
    if (builder && address != "remote_host") {
        if (ipv6) {
            builder->addIPv6Route(address, prefixLength, false);
        } else {
            builder->addIPv4Route(address, prefixLength, false);
        }
    }
    return true;
}

bool OpenVPNClient::tun_builder_exclude_route(std::string const& address, int prefixLength, int /*metric*/, bool ipv6)
{
    Lock lock(mutex_);
    if (auto builder = tunBuilder_.lock()) {
        if (ipv6) {
            builder->addIPv6Route(address, prefixLength, true);
        } else {
            builder->addIPv4Route(address, prefixLength, true);
        }
    }
    return true;
}

bool OpenVPNClient::tun_builder_add_dns_server(std::string const& address, bool /*ipv6*/)
{
    Lock lock(mutex_);
    if (auto builder = tunBuilder_.lock()) {
        builder->addDnsServer(address);
    }
    return true;
}

bool OpenVPNClient::tun_builder_add_search_domain(std::string const& domain)
{
    Lock lock(mutex_);
    if (auto builder = tunBuilder_.lock()) {
        builder->addSearchDomain(domain);
    }
    return true;
}

bool OpenVPNClient::tun_builder_set_mtu(int mtu)
{
    Lock lock(mutex_);
    if (auto builder = tunBuilder_.lock()) {
        builder->setMtu(mtu);
    }
    return true;
}

bool OpenVPNClient::tun_builder_set_session_name(std::string const& /*name*/)
{
    return true;
}

int OpenVPNClient::tun_builder_establish()
{
    Lock lock(mutex_);
    if (auto builder = tunBuilder_.lock()) {
        // The builder's result is passed through as the tunnel descriptor; -1 means no builder
        // remains.
        return builder->establish();
    }
    return -1;
}

bool OpenVPNClient::socket_protect(int socket, std::string /*remote*/, bool /*ipv6*/)
{
    Lock lock(mutex_);
    if (auto builder = tunBuilder_.lock()) {
        builder->protectSocket(socket);
    }
    return true;
}

bool OpenVPNClient::pause_on_connection_timeout()
{
    // Answers true for every connection timeout.
    return true;
}

void OpenVPNClient::event(Event const& event)
{
    Lock lock(mutex_);
    if (auto delegate = delegate_.lock()) {
        // Error and fatal events both raise the delegate's single error flag; the name and info
        // pass through unchanged.
        delegate->openVPNNotification(event.error || event.fatal, event.name, event.info);
    }
}

void OpenVPNClient::log(LogInfo const& info)
{
    Lock lock(mutex_);
    if (auto delegate = delegate_.lock()) {
        delegate->openVPNLog(info.text);
    }
}

// Both external key requests return without filling in a certificate or a signature.
void OpenVPNClient::external_pki_cert_request(ExternalPKICertRequest& /*request*/) { }

void OpenVPNClient::external_pki_sign_request(ExternalPKISignRequest& /*request*/) { }
