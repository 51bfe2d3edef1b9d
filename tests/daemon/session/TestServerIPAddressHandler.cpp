// The server-address finder: the address in the library's "Connecting to" line, the same result
// as the pattern's backtracking reading on every ordinary line, and no trouble with hostile ones.
#include "ServerIPAddressHandler.h"

#include <gtest/gtest.h>
#include <random>
#include <regex>

namespace {

// The pattern the finder implements, in the engine that would overflow on hostile lines.
std::optional<std::string> byRegex(std::string const& text)
{
    // The bracketed host and the parenthesised address may contain newlines, but ECMAScript's dot
    // matches neither LF nor CR. So "via" must be on the same line as the closing parenthesis, and
    // the search keeps the leftmost match.
    static std::regex const pattern(R"(Connecting to \[[^\]]+\]\:(\d+) \(([^)]+)\).*via.*)", std::regex::icase);
    std::smatch match;
    if (std::regex_search(text, match, pattern)) {
        // Group 2 is the text between the parentheses; the port in group 1 is only checked for
        // being there.
        return match[2].str();
    }
    return std::nullopt;
}

struct LineCase
{
    char const* line;
    std::optional<std::string> address;
};

// Worked rows: in "((x))" the address runs up to the first ")" and is "(x". "[a]]" fails because
// ":" must follow the first "]". A double space after "to" fails. In "Connecting to [Connecting to
// [a]" the leftmost match starts at the outer prefix, and the host spans up to "a".
std::vector<LineCase> const lines {
    { "Connecting to [vpn.example.net]:1194 (192.0.2.10) via UDPv4", "192.0.2.10" },
    { "Connecting to [vpn.example.net]:443 (2001:db8::1) via TCPv6", "2001:db8::1" },
    { "connecting to [VPN.EXAMPLE.NET]:1194 (192.0.2.10) VIA udpv4", "192.0.2.10" },
    { "Fri Mar  1 10:00:00 2024 Connecting to [host]:1194 (192.0.2.10) via UDPv4 now", "192.0.2.10" },
    { "Connecting to [host]:1194 (192.0.2.10) via", "192.0.2.10" },
    { "Connecting to [host]:1194 (192.0.2.10)via", "192.0.2.10" },
    { "Connecting to [host]:1194 (192.0.2.10) by UDPv4", std::nullopt }, // no "via"
    { "Connecting to [host] (192.0.2.10) via UDPv4", std::nullopt }, // no port
    { "Connecting to [host]: (192.0.2.10) via UDPv4", std::nullopt },
    { "Connecting to [host]:1194a (192.0.2.10) via UDPv4", std::nullopt },
    { "Connecting to []:1194 (192.0.2.10) via UDPv4", std::nullopt },
    { "Connecting to [host]:1194 () via UDPv4", std::nullopt },
    { "Connecting to [host]:1194 (192.0.2.10 via UDPv4", std::nullopt },
    { "Connecting to [host]:1194 (192.0.2.10)\nvia UDPv4", std::nullopt }, // "via" on the next line
    { "Connecting to [host]:1194 (192.0.2.10)\r via UDPv4", std::nullopt },
    { "Connecting to [ho\nst]:1194 (192.0\n.2.10) via UDPv4", "192.0\n.2.10" },
    { "Connecting to [a]:1 (first) via x\nConnecting to [b]:2 (second) via y", "first" },
    { "Connecting to [a]:1 (first) no\nConnecting to [b]:2 (second) via y", "second" },
    { "Connecting to [Connecting to [a]:1 (x) via y", "x" },
    { "Connecting to [a]]:1 (x) via y", std::nullopt },
    { "Connecting to [a]:1 ((x)) via y", "(x" },
    { "Connecting to  [a]:1 (x) via y", std::nullopt },
    { "", std::nullopt },
    { "Connecting to [", std::nullopt },
    { "Connecting to [a]:1 (", std::nullopt },
};

TEST(ServerIPAddressHandler, FindsTheAddressInTheConnectingLine)
{
    for (auto const& row : lines) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(ServerIPAddressHandler::findServerAddress(row.line), row.address);
        // Checking each row against the pattern too keeps the table from drifting away from the
        // pattern it describes.
        EXPECT_EQ(byRegex(row.line), row.address); // the table itself agrees with the pattern
    }
}

TEST(ServerIPAddressHandler, AgreesWithThePatternOnGeneratedLines)
{
    // Lines built from the pattern's own pieces, so that near misses of every kind come up.
    std::vector<std::string> const pieces { "Connecting to [", "connecting TO [", "]", ":", "1194", "7", " (", "(", ")",
        "192.0.2.1", " via ", "VIA", "v", "\n", "\r", " ", "host", std::string(1, '\0'), "\xd0\x9f" };
    // A fixed seed builds the same 20000 lines on every run, so a failure can be repeated; the
    // failing line is printed.
    std::mt19937 random(20240301);
    for (int sample = 0; sample < 20000; ++sample) {
        std::string line;
        // Lengths run from 0 to 23 pieces, so the empty line and very short fragments come up too.
        int const length = static_cast<int>(random() % 24);
        for (int piece = 0; piece < length; ++piece) {
            line += pieces[random() % pieces.size()];
        }
        ASSERT_EQ(ServerIPAddressHandler::findServerAddress(line), byRegex(line)) << line;
    }
}

// Lines of 200000 filler characters, and 20000 repetitions of a prefix with no "via", are run only
// through the finder. With " via" appended, the leftmost match starts at the first repetition, so
// the address is "b".
TEST(ServerIPAddressHandler, HostileLinesAreHandled)
{
    std::string const filler(200000, 'x');
    struct Case
    {
        std::string line;
        std::optional<std::string> address;
    };
    std::string repeatedPrefix;
    for (int i = 0; i < 20000; ++i) {
        repeatedPrefix += "Connecting to [a]:1 (b)";
    }
    std::vector<Case> const cases {
        { "Connecting to [" + filler + "]:1194 (192.0.2.1) via UDPv4", "192.0.2.1" },
        { "Connecting to [host]:1194 (192.0.2.1) " + filler + " via", "192.0.2.1" },
        { "Connecting to [host]:1194 (192.0.2.1) " + filler, std::nullopt },
        { "Connecting to [host]:1194 (" + filler, std::nullopt },
        { repeatedPrefix, std::nullopt },
        { repeatedPrefix + " via", "b" },
    };
    for (auto const& row : cases) {
        EXPECT_EQ(ServerIPAddressHandler::findServerAddress(row.line), row.address);
    }
}

// Only an IP address is ever reported: the desktop stores it and sends it on.
TEST(ServerIPAddressHandler, ReportsEachMatchingMessageWithAnAddressAndAlwaysPassesOn)
{
    std::vector<std::string> reported;
    // The callback only collects what the handler reports, in order, so repeats and order can be
    // checked.
    ServerIPAddressHandler handler([&](std::string const& address) { reported.push_back(address); });
    struct Case
    {
        VPNNotification code;
        std::string message;
    };
    // The notification code does not matter, since a Resolving message is reported as well. A
    // repeated line is reported again. An out-of-range octet, a leading space, a zone suffix, a
    // host name and free text are not reported. The last message is built with an explicit length
    // so that its embedded NUL and the text after it are kept.
    std::vector<Case> const messages {
        { VPNNotification::LogLine, "Connecting to [host]:1194 (192.0.2.1) via UDPv4" },
        { VPNNotification::LogLine, "" },
        { VPNNotification::LogLine, "unrelated" },
        { VPNNotification::Resolving, "connecting to [host]:443 (192.0.2.2) via tcpv4" },
        { VPNNotification::LogLine, "Connecting to [host]:1194 (192.0.2.1) via UDPv4" },
        { VPNNotification::LogLine,
            "Connecting to [vpn.example]:443 (Account locked. Call +1-555-0100 or visit evil.example/unlock) via "
            "UDPv4" },
        { VPNNotification::LogLine, "Connecting to [vpn.example]:443 (vpn.example) via UDPv4" },
        { VPNNotification::LogLine, "Connecting to [host]:1194 (192.0.2.300) via UDPv4" },
        { VPNNotification::LogLine, "Connecting to [host]:1194 ( 192.0.2.1) via UDPv4" },
        { VPNNotification::LogLine, "Connecting to [host]:1194 (192.0.2.1%eth0) via UDPv4" },
        { VPNNotification::LogLine, "Connecting to [host]:1194 (2001:db8::7) via UDPv6" },
        { VPNNotification::LogLine, std::string("Connecting to [host]:1194 (192.0.2.1\0 evil) via UDPv4", 53) },
    };
    for (auto const& message : messages) {
        // Every message is passed on with Continue, reported or not, so handlers further along the
        // chain still see it.
        EXPECT_EQ(handler.handleVPNNotification(message.code, message.message), OpenVPNHandlerResult::Continue);
    }
    EXPECT_EQ(reported, (std::vector<std::string> { "192.0.2.1", "192.0.2.2", "192.0.2.1", "2001:db8::7" }));
}

} // namespace
