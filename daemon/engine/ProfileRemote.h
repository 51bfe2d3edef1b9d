// One server a profile names, with the port and protocol the openvpn program will use for it.
#pragma once

#include <string>

namespace lumatrel::engine {

struct ProfileRemote
{
    std::string host; // as written in the profile: a name or an address literal
    std::string port; // defaults filled in: the remote's own, else "rport"/"port", else 1194
    std::string protocol; // defaults filled in: "udp", "tcp4-client", ...
};

} // namespace lumatrel::engine
