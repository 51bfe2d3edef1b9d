// The engine's own log line that names the server a connection attempt uses:
//   Connecting to [<host>]:<port> (<address>) via <PROTO>
// The service's server-address finder takes the address from it and tells the desktop. So it must be
// the only text of a session that reads like it: everything the program passes on may carry the
// server's own words (pushed options, information messages, a refusal's reason, its certificate's
// subject), and those are kept from ever reading so.
#pragma once

#include <string>

namespace lumatrel::engine {

class ConnectingLine
{
public:
    // The line, or an empty text when the address is no IP address of the family.
    static std::string format(std::string const& host, std::string const& port, std::string const& address,
        std::string const& protocol, bool ipv6);

    // The text with every "connecting to [" (in any letter case) written "connecting to (", so that
    // no part of it can be taken for the line.
    static std::string defused(std::string text);
};

} // namespace lumatrel::engine
