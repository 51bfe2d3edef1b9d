// Names the server behind the address the openvpn program reports in its "link remote" line.
// The program's log does not say which profile entry it is trying, and asking it (the remote
// query of the management interface) costs a second per attempt; the profile's own entries
// tell it in almost every case.
#pragma once

#include "ProfileRemote.h"

#include <string>
#include <vector>

namespace lumatrel::engine {

class RemoteHostMatcher
{
public:
    explicit RemoteHostMatcher(std::vector<ProfileRemote> remotes = {});

    // transport: "UDP" or "TCP". Returns the host as the profile writes it: the entry whose
    // host is this very address, else the only host name that fits the port and protocol.
    // When that is not certain (several names fit, or none), the address itself.
    std::string hostFor(
        std::string const& address, std::string const& port, std::string const& transport, bool ipv6) const;

private:
    std::vector<ProfileRemote> remotes_;
};

} // namespace lumatrel::engine
