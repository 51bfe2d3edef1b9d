// The translation of the program's management lines, line by line.
#include "ManagementTranslator.h"

#include <gtest/gtest.h>

using namespace lumatrel::engine;
using Kind = ManagementAction::Kind;

namespace {

// One action written short: "event NAME [info] error|fatal", "log TEXT", "send TEXT",
// "credentials", "stop", "bytes IN OUT".
std::string describe(ManagementAction const& action)
{
    // fatal takes precedence over error in the text, so an event that is both shows only fatal.
    // The info text appears in brackets only when it is not empty.
    switch (action.kind) {
    case Kind::Event:
        return "event " + action.event.name + (action.event.info.empty() ? "" : " [" + action.event.info + "]")
            + (action.event.fatal        ? " fatal"
                    : action.event.error ? " error"
                                         : "");
    case Kind::Log:
        return "log " + action.text;
    case Kind::Send:
        return "send " + action.text;
    case Kind::SendCredentials:
        return "credentials";
    case Kind::Stop:
        return "stop";
    case Kind::ByteCount:
        return "bytes " + std::to_string(action.bytesIn) + " " + std::to_string(action.bytesOut);
    }
    return "?";
}

// The same translator sees every line in order, so state it keeps between lines (attempts,
// reconnects, auth failures) affects later results.
std::vector<std::string> feed(ManagementTranslator& translator, std::vector<std::string> const& lines)
{
    std::vector<std::string> described;
    for (auto const& line : lines) {
        for (auto const& action : translator.translate(line)) {
            described.push_back(describe(action));
        }
    }
    return described;
}

struct Case
{
    std::string title;
    std::vector<std::string> lines;
    std::vector<std::string> actions;
};

class Translation : public ::testing::TestWithParam<Case>
{
};

// A fresh translator per case, so state from one case never leaks into the next.
TEST_P(Translation, turnsLinesIntoActions)
{
    ManagementTranslator translator;
    EXPECT_EQ(feed(translator, GetParam().lines), GetParam().actions);
}

// Reconnects are reported against this WAIT line. In the reconnect case a RECONNECTING before it
// gives nothing, and the first one after it gives one event. Further ones give nothing until
// another attempt line.
std::string const attempt = ">STATE:1,WAIT,,,,,,,";

// In the states case eight lines give seven events: TCP_CONNECT gives none and AUTH is reported as
// CONNECTING. The startup CONNECTING state gives nothing either. An auth failure from a PASSWORD
// line is not reported again by the EXITING line after it, and a SIGTERM exit gives nothing. Log
// lines are cut at a carriage return, and MANAGEMENT lines are left out. Each line that cannot be
// parsed yields the same one log line.
INSTANTIATE_TEST_SUITE_P(Lines, Translation,
    ::testing::Values(Case { "startup",
                          { ">INFO:OpenVPN Management Interface Version 5", ">STATE:1,CONNECTING,,,,,,,",
                              ">HOLD:Waiting for hold release:0", "SUCCESS: hold release succeeded" },
                          {} },
        Case { "states",
            { ">STATE:1,RESOLVE,,,,,,,", ">STATE:1,TCP_CONNECT,,,,,,,", attempt, ">STATE:1,AUTH,,,,,,,",
                ">STATE:1,GET_CONFIG,,,,,,,", ">STATE:1,ASSIGN_IP,,10.8.0.2,,,,,", ">STATE:1,ADD_ROUTES,,,,,,,",
                ">STATE:1,CONNECTED,SUCCESS,10.8.0.2,192.0.2.7,1194,,," },
            { "event RESOLVE", "event WAIT", "event CONNECTING", "event GET_CONFIG", "event ASSIGN_IP",
                "event ADD_ROUTES", "event CONNECTED" } },
        Case { "tunnel set-up failure", { ">STATE:1,CONNECTED,ERROR,10.8.0.2,192.0.2.7,1194,,," },
            { "event TUN_SETUP_FAILED [ERROR] fatal", "stop" } },
        Case { "one reconnect per restart, none before the first attempt",
            { ">STATE:1,RECONNECTING,ping-restart,,,,,,", attempt, ">STATE:1,RECONNECTING,ping-restart,,,,,,",
                ">STATE:1,RECONNECTING,ping-restart,,,,,,", attempt },
            { "event WAIT", "event RECONNECTING [ping-restart]", "event WAIT" } },
        Case { "exits",
            { ">STATE:1,EXITING,server-pushed-halt,,,,,,", ">STATE:1,EXITING,inactive,,,,,,",
                ">STATE:1,EXITING,SIGTERM,,,,,," },
            { "event CLIENT_HALT [server-pushed-halt] fatal", "event INACTIVE_TIMEOUT [inactive] fatal" } },
        Case { "authentication failure reported once",
            { ">PASSWORD:Verification Failed: 'Auth' ['expired account']", ">STATE:1,EXITING,auth-failure,,,,,," },
            { "event AUTH_FAILED [expired account] fatal" } },
        Case { "authentication failure on exit alone", { ">STATE:1,EXITING,auth-failure,,,,,," },
            { "event AUTH_FAILED [auth-failure] fatal" } },
        Case { "credentials asked on every query",
            { ">PASSWORD:Need 'Auth' username/password", ">PASSWORD:Need 'Auth' username/password" },
            { "credentials", "credentials" } },
        Case { "proxy credentials cannot be given", { ">PASSWORD:Need 'HTTP Proxy' username/password" },
            { "event PROXY_NEED_CREDS fatal", "stop" } },
        Case { "other password lines never pass", { ">PASSWORD:Auth-Token:secret-token" }, {} },
        Case { "certificate failure", { ">LOG:1,W,VERIFY ERROR: depth=0, error=certificate has expired" },
            { "log VERIFY ERROR: depth=0, error=certificate has expired",
                "event CERT_VERIFY_FAIL [VERIFY ERROR: depth=0, error=certificate has expired] fatal", "stop" } },
        // The verify result is the word before the first colon; the certificate's subject comes after it.
        Case { "each verify failure",
            { ">LOG:1,,VERIFY KU ERROR", ">LOG:1,,VERIFY EKU ERROR",
                ">LOG:1,,VERIFY X509NAME ERROR: CN=other, must be vpn" },
            { "log VERIFY KU ERROR", "event CERT_VERIFY_FAIL [VERIFY KU ERROR] fatal", "stop", "log VERIFY EKU ERROR",
                "event CERT_VERIFY_FAIL [VERIFY EKU ERROR] fatal", "stop",
                "log VERIFY X509NAME ERROR: CN=other, must be vpn",
                "event CERT_VERIFY_FAIL [VERIFY X509NAME ERROR: CN=other, must be vpn] fatal", "stop" } },
        Case { "a verified certificate whose subject holds ERROR",
            { ">LOG:1,,VERIFY OK: depth=0, O=ERROR Logistics Ltd, CN=vpn",
                ">LOG:1,,VERIFY X509NAME OK: O=ERROR Logistics Ltd, CN=vpn",
                ">LOG:1,,VERIFY OK: depth=0, CN=VERIFY ERROR" },
            { "log VERIFY OK: depth=0, O=ERROR Logistics Ltd, CN=vpn",
                "log VERIFY X509NAME OK: O=ERROR Logistics Ltd, CN=vpn", "log VERIFY OK: depth=0, CN=VERIFY ERROR" } },
        // Refusals after which the program tries again by itself are no verdict on the credentials.
        Case { "a temporary refusal",
            { attempt, ">PASSWORD:Verification Failed: 'Auth' ['TEMP[backoff 5,advance no]: try later']",
                ">STATE:1,RECONNECTING,auth-temp-failure (server temporary reject),,,,,,", attempt },
            { "event WAIT", "event RECONNECTING [auth-temp-failure (server temporary reject)]", "event WAIT" } },
        Case { "a refused generated token",
            { attempt, ">PASSWORD:Auth-Token:SESS_ID_AT_secret",
                ">PASSWORD:Verification Failed: 'Auth' ['SESSION: token expired']",
                ">STATE:1,RECONNECTING,auth-failure (auth-token),,,,,,", ">PASSWORD:Need 'Auth' username/password",
                ">PASSWORD:Verification Failed: 'Auth'", ">STATE:1,EXITING,auth-failure,,,,,," },
            { "event WAIT", "event RECONNECTING [auth-failure (auth-token)]", "credentials",
                "event AUTH_FAILED fatal" } },
        Case { "fatal errors",
            { ">FATAL:Cannot open TUN/TAP dev /dev/net/tun: No such device", ">FATAL:Options error" },
            { "event TUN_IFACE_CREATE [Cannot open TUN/TAP dev /dev/net/tun: No such device] fatal",
                "event CLIENT_SETUP [Options error] fatal" } },
        Case { "information", { ">INFOMSG:WEB_AUTH::https://example.test" },
            { "event INFO [WEB_AUTH::https://example.test]" } },
        Case { "log lines", { ">LOG:1,I,text, with commas", ">LOG:1,I,MANAGEMENT: Client connected", ">LOG:1,I,a\rb" },
            { "log text, with commas", "log a" } },
        Case { "connecting line, once per attempt",
            { ">LOG:1,I,UDPv4 link remote: [AF_INET]192.0.2.7:1194",
                ">LOG:1,I,UDPv4 link remote: [AF_INET]192.0.2.7:1194", ">STATE:1,RECONNECTING,x,,,,,,",
                ">LOG:1,I,TCPv6_CLIENT link remote: [AF_INET6]2001:db8::7:443",
                ">LOG:1,I,UDP link remote: [AF_INET6]2001:db8::7:1194" },
            { "log UDPv4 link remote: [AF_INET]192.0.2.7:1194",
                "log Connecting to [192.0.2.7]:1194 (192.0.2.7) via UDPv4",
                "log UDPv4 link remote: [AF_INET]192.0.2.7:1194", "event RECONNECTING [x]",
                "log TCPv6_CLIENT link remote: [AF_INET6]2001:db8::7:443",
                "log Connecting to [2001:db8::7]:443 (2001:db8::7) via TCPv6",
                "log UDP link remote: [AF_INET6]2001:db8::7:1194" } },
        Case { "byte counts", { ">BYTECOUNT:1200,340" }, { "bytes 1200 340" } },
        Case { "malformed lines are skipped",
            { ">BYTECOUNT:12,x", ">BYTECOUNT:-1,2", ">STATE:", ">LOG:only", ">UNKNOWN:x", ">no colon", ">REMOTE:" },
            { "log Skipped a malformed management line", "log Skipped a malformed management line",
                "log Skipped a malformed management line", "log Skipped a malformed management line",
                "log Skipped a malformed management line", "log Skipped a malformed management line",
                "log Skipped a malformed management line" } }),
    [](auto const& info) {
        // Test names may hold only letters, digits and underscores, so any other character in a
        // title becomes '_'. For example, "byte counts" becomes byte_counts.
        std::string name;
        for (char const c : info.param.title) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// The profile's servers, the line the program logs, and the host named in brackets. The address
// in round brackets is always the one the program reports.
struct ServerCase
{
    // Each remote is a host, a port and a protocol as written in the profile. host is the name
    // expected in square brackets.
    std::string title;
    std::vector<ProfileRemote> remotes;
    std::string linkLine;
    std::string host;
};

class ServerName : public ::testing::TestWithParam<ServerCase>
{
};

TEST_P(ServerName, comesFromTheProfileOnlyWhereItIsCertain)
{
    // The first argument is true here. At 778 it is false in the test that expects INFOMSG lines
    // to be left out.
    ManagementTranslator translator(true, GetParam().remotes);
    auto const actions = feed(translator, { ">LOG:1,I," + GetParam().linkLine });
    // Two actions: the program's own log line, then the Connecting line built from it.
    ASSERT_EQ(actions.size(), 2u);
    // Everything after ']' is address and port, and the last colon splits them. This still works
    // for IPv6: "2001:db8::7:1194" gives 2001:db8::7 and 1194.
    std::string const address = GetParam().linkLine.substr(GetParam().linkLine.find(']') + 1);
    std::string const ip = address.substr(0, address.rfind(':'));
    std::string const port = address.substr(address.rfind(':') + 1);
    // The first five characters give the transport: UDPv4, UDPv6 or TCPv4 (from TCPv4_CLIENT).
    std::string const protocol = GetParam().linkLine.substr(0, 5);
    EXPECT_EQ(actions[1], "log Connecting to [" + GetParam().host + "]:" + port + " (" + ip + ") via " + protocol);
}

std::string const udpLink = "UDPv4 link remote: [AF_INET]192.0.2.7:1194";
std::string const tcpLink = "TCPv4_CLIENT link remote: [AF_INET]192.0.2.7:443";
std::string const udp6Link = "UDPv6 link remote: [AF_INET6]2001:db8::7:1194";

// A name is used only when exactly one distinct remote fits the link's port and protocol. A
// literal fitting the reported address wins and is shown as written, even in another spelling of
// the same IPv6 address. Otherwise the reported address is used. udp4 fits a UDPv4 link but udp6
// does not, and tcp-client fits TCPv4_CLIENT. A name listed twice still counts as one.
INSTANTIATE_TEST_SUITE_P(Remotes, ServerName,
    ::testing::Values(ServerCase { "no_remotes", {}, udpLink, "192.0.2.7" },
        ServerCase { "the_only_name", { { "vpn.example.test", "1194", "udp" } }, udpLink, "vpn.example.test" },
        ServerCase { "the_literal_before_a_name",
            { { "vpn.example.test", "1194", "udp" }, { "192.0.2.7", "1194", "udp" } }, udpLink, "192.0.2.7" },
        ServerCase { "an_ipv6_literal_as_written",
            { { "vpn.example.test", "1194", "udp6" }, { "2001:DB8:0::7", "1194", "udp" } }, udp6Link, "2001:DB8:0::7" },
        ServerCase { "another_literal_leaves_the_name",
            { { "192.0.2.9", "1194", "udp" }, { "vpn.example.test", "1194", "udp" } }, udpLink, "vpn.example.test" },
        ServerCase { "a_literal_with_another_port",
            { { "192.0.2.7", "1195", "udp" }, { "vpn.example.test", "1194", "udp" } }, udpLink, "vpn.example.test" },
        ServerCase { "two_names_fit", { { "a.example.test", "1194", "udp" }, { "b.example.test", "1194", "udp4" } },
            udpLink, "192.0.2.7" },
        ServerCase { "one_name_listed_twice",
            { { "a.example.test", "1194", "udp" }, { "a.example.test", "1194", "udp" } }, udpLink, "a.example.test" },
        ServerCase { "names_on_other_ports_or_protocols",
            { { "a.example.test", "1195", "udp" }, { "b.example.test", "1194", "tcp" },
                { "c.example.test", "1194", "udp6" } },
            udpLink, "192.0.2.7" },
        ServerCase { "the_name_for_tcp",
            { { "a.example.test", "1194", "udp" }, { "b.example.test", "443", "tcp-client" },
                { "c.example.test", "443", "udp" } },
            tcpLink, "b.example.test" }),
    [](auto const& info) { return info.param.title; });

TEST(ManagementTranslator, staysQuietAboutItsOwnStopAndLeavesInformationOutWhenNotWanted)
{
    ManagementTranslator translator(false);
    translator.stopRequested();
    // After stopRequested, an EXITING line gives no event. Because the first constructor argument
    // was false, the INFOMSG line gives none either.
    EXPECT_TRUE(feed(translator, { ">STATE:1,EXITING,server-pushed-halt,,,,,,", ">INFOMSG:hello" }).empty());
}

TEST(ManagementTranslator, quotesArgumentsSoTheProgramReadsThemBack)
{
    // Arguments are wrapped in double quotes, and each backslash and double quote inside gets a
    // backslash in front. Spaces stay as they are inside the quotes.
    EXPECT_EQ(ManagementTranslator::quote("pa ss\"w\\ord"), "\"pa ss\\\"w\\\\ord\"");
    // The exact commands and their order after connecting: state, log and byte-count reports are
    // turned on (byte counts every second), then the hold is turned off and released.
    EXPECT_EQ(ManagementTranslator::openingCommands(),
        (std::vector<std::string> { "state on", "log on", "bytecount 1", "hold off", "hold release" }));
}

TEST(ManagementTranslator, classifiesEventsAsTheClientLibraryDoes)
{
    // Fatal errors, the ones the translator's cases pair with a stop action.
    for (auto const& name : { "AUTH_FAILED", "CERT_VERIFY_FAIL", "CLIENT_HALT", "TUN_SETUP_FAILED", "RELAY_ERROR" }) {
        Event const event = ManagementTranslator::makeEvent(name);
        EXPECT_TRUE(event.error && event.fatal) << name;
    }
    // Errors that are not fatal.
    for (auto const& name : { "TRANSPORT_ERROR", "TUN_ERROR", "CLIENT_RESTART" }) {
        Event const event = ManagementTranslator::makeEvent(name);
        EXPECT_TRUE(event.error && !event.fatal) << name;
    }
    // Neither error nor fatal.
    for (auto const& name : { "CONNECTED", "RECONNECTING", "DISCONNECTED", "INFO" }) {
        Event const event = ManagementTranslator::makeEvent(name);
        EXPECT_FALSE(event.error || event.fatal) << name;
    }
}

} // namespace
