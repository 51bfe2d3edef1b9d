/*
 * Builds the engine's server-address log line and defuses look-alikes in other text, matching the
 * opening phrase on ASCII letters in any case and swapping its bracket.
 */
#include "ConnectingLine.h"

#include "IPAddressText.h"

#include <algorithm>

namespace lumatrel::engine {

namespace {

std::string const opening = "connecting to [";

// ASCII letters only, whatever the locale: the finder compares so.
bool sameLetters(char left, char lowerRight)
{
    char const lowerLeft = (left >= 'A' && left <= 'Z') ? static_cast<char>(left - 'A' + 'a') : left;
    return lowerLeft == lowerRight;
}

} // namespace

std::string ConnectingLine::format(std::string const& host, std::string const& port, std::string const& address,
    std::string const& protocol, bool ipv6)
{
    bool parsedIPv6 = false;
    unsigned char bytes[16];
    if (!IPAddressText::parse(address, parsedIPv6, bytes) || parsedIPv6 != ipv6) {
        return std::string();
    }
    return "Connecting to [" + host + "]:" + port + " (" + address + ") via " + protocol;
}

std::string ConnectingLine::defused(std::string text)
{
    auto position = text.begin();
    // Each match moves position past the phrase and turns its last '[' into '(', so the search
    // resumes after it; "Connecting TO [x" becomes "Connecting TO (x".
    while ((position = std::search(position, text.end(), opening.begin(), opening.end(), sameLetters)) != text.end()) {
        position += static_cast<std::ptrdiff_t>(opening.size());
        *(position - 1) = '(';
    }
    return text;
}

} // namespace lumatrel::engine
