/*
 * Parses address literals with inet_pton, IPv4 before IPv6, zero-filling the buffer first so
 * unused bytes compare equal.
 */
#include "IPAddressText.h"

#include <arpa/inet.h>
#include <cstring>

namespace lumatrel::engine {

bool IPAddressText::parse(std::string const& text, bool& ipv6, unsigned char (&bytes)[16])
{
    std::memset(bytes, 0, sizeof bytes);
    // inet_pton reads up to the first NUL, so text with one inside would otherwise parse by its
    // prefix alone.
    if (text.find('\0') != std::string::npos) {
        return false;
    }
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

bool IPAddressText::isValid(std::string const& text)
{
    bool ipv6 = false;
    unsigned char bytes[16];
    return parse(text, ipv6, bytes);
}

} // namespace lumatrel::engine
