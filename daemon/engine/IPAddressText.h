// An IP address as text: in a profile's remote, in the program's link line, in what the desktop is
// told. One parser for all of them, so that they agree on what counts as an address.
#pragma once

#include <string>

namespace lumatrel::engine {

class IPAddressText
{
public:
    // The address in binary form (an IPv4 address fills the first 4 bytes, the rest are 0), so that
    // differently written literals of one address compare equal. False for any other text, one with
    // a NUL inside included.
    static bool parse(std::string const& text, bool& ipv6, unsigned char (&bytes)[16]);
    static bool isValid(std::string const& text);
};

} // namespace lumatrel::engine
