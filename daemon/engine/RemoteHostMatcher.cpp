#include "RemoteHostMatcher.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstring>
#include <utility>

namespace lumatrel::engine {

namespace {

// The address in binary form, so that differently written literals of one address compare equal.
bool parseAddress(std::string const& text, bool& ipv6, unsigned char (&bytes)[16])
{
    std::memset(bytes, 0, sizeof bytes);
    if (inet_pton(AF_INET, text.c_str(), bytes) == 1) {
        ipv6 = false;
        return true;
    }
    if (inet_pton(AF_INET6, text.c_str(), bytes) == 1) {
        ipv6 = true;
        return true;
    }
    return false;
}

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
    bool const addressParsed = parseAddress(address, addressIsIPv6, addressBytes);

    std::string const* onlyName = nullptr;
    bool severalNames = false;
    for (auto const& remote : remotes_) {
        if (remote.port != port || !fitsProtocol(remote.protocol, transport, ipv6)) {
            continue;
        }
        bool literalIsIPv6 = false;
        unsigned char literalBytes[16];
        if (parseAddress(remote.host, literalIsIPv6, literalBytes)) {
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
