#include "RemoteHostMatcher.h"

#include "IPAddressText.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace lumatrel::engine {

namespace {

bool fitsProtocol(std::string const& protocol, std::string const& transport, bool ipv6)
{
    std::string upper;
    for (char const c : protocol.substr(0, 3)) {
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (upper != transport) {
        return false;
    }
    // "udp4", "tcp6-client", ...: the entry only ever uses that address family.
    char const family = protocol.size() > 3 ? protocol[3] : '\0';
    return (family != '4' || !ipv6) && (family != '6' || ipv6);
}

} // namespace

RemoteHostMatcher::RemoteHostMatcher(std::vector<ProfileRemote> remotes)
    : remotes_(std::move(remotes))
{
}

std::string RemoteHostMatcher::hostFor(
    std::string const& address, std::string const& port, std::string const& transport, bool ipv6) const
{
    bool addressIsIPv6 = false;
    unsigned char addressBytes[16];
    bool const addressParsed = IPAddressText::parse(address, addressIsIPv6, addressBytes);

    std::string const* onlyName = nullptr;
    bool severalNames = false;
    for (auto const& remote : remotes_) {
        if (remote.port != port || !fitsProtocol(remote.protocol, transport, ipv6)) {
            continue;
        }
        bool literalIsIPv6 = false;
        unsigned char literalBytes[16];
        if (IPAddressText::parse(remote.host, literalIsIPv6, literalBytes)) {
            // A literal names only its own address.
            if (addressParsed && literalIsIPv6 == addressIsIPv6
                && std::memcmp(literalBytes, addressBytes, sizeof literalBytes) == 0) {
                return remote.host;
            }
            continue;
        }
        if (onlyName != nullptr && *onlyName != remote.host) {
            severalNames = true;
        }
        onlyName = onlyName == nullptr ? &remote.host : onlyName;
    }
    return onlyName != nullptr && !severalNames ? *onlyName : address;
}

} // namespace lumatrel::engine
