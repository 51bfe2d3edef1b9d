/*
 * Builds the allow-list that judges each directive of a client profile: a map from directive name
 * to a rule holding a class (pass, drop or refuse), a check on the directive's argument words, a
 * reason text and two flags. The small word predicates at the top test single words. countOf,
 * oneOf and the named builders combine them into checks over a whole argument list, and pass, drop
 * and refuse wrap such a check into a rule. The map is built once, on the first call to find or
 * all, and is never changed afterwards, so the rule pointers both return stay valid for the rest
 * of the program. A name missing from the map gets no rule at all.
 */
#include "ProfileDirectiveTable.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string_view>

namespace lumatrel::engine {

namespace {

using Words = DirectiveRule::Arguments;
using ArgumentCheck = std::function<bool(Words const&)>;

// Any word without control characters: for arguments that are only compared or dropped.
bool isSafeWord(std::string const& word)
{
    // Accepts 1 to 256 bytes, and the empty word fails first. Spaces and bytes from 0x80 up pass,
    // so a UTF-8 word is accepted. A tab, newline, NUL or DEL anywhere in the word refuses the
    // whole word.
    return !word.empty() && word.size() <= 256 && std::none_of(word.begin(), word.end(), [](char c) {
        // The cast to unsigned char keeps bytes from 0x80 up above 0x7f. As plain signed chars
        // they would compare below 0x20 and be refused.
        auto const byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// Digits only, at most 10 of them, with no sign and no spaces, and the empty word fails. Leading
// zeros pass, so "007" counts as a number here.
bool isNumber(std::string const& word)
{
    return !word.empty() && word.size() <= 10
        && std::all_of(word.begin(), word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool isPort(std::string const& word)
{
    // The && short-circuit lets isNumber run first, so std::stol only ever sees 1 to 10 digits.
    // Worked through: "1194" gives 1194 and passes, "0" and "65536" fall outside 1..65535 and
    // fail, and "080" reads as 80 and passes.
    return isNumber(word) && std::stol(word) >= 1 && std::stol(word) <= 65535;
}

bool isClientProtocol(std::string const& word)
{
    // Only these client spellings of the transports are listed, and any other spelling fails the
    // check. The set is built once, on the first call.
    static std::set<std::string> const protocols
        = { "udp", "udp4", "udp6", "tcp", "tcp4", "tcp6", "tcp-client", "tcp4-client", "tcp6-client" };
    return protocols.count(word) > 0;
}

// A host name, an address literal or one of the program's gateway words; never a path or a switch.
bool isHost(std::string const& word)
{
    // The leading '-' test keeps the word from being read as a switch, and the character set has
    // no '/', so a path cannot pass. ':' admits IPv6 literals and '_' admits underscore labels.
    // 253 bytes is the longest a DNS host name can be.
    return !word.empty() && word.size() <= 253 && word.front() != '-'
        && std::all_of(word.begin(), word.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '_';
           });
}

bool isNetwork(std::string const& word)
{
    auto const slash = word.find('/');
    // Without a slash, the whole word must be a host. With one, the part before the first slash
    // must be a host and everything after it a number. Worked through: "fd00::/64" splits at index
    // 6 into "fd00::" and "64" and passes. "a/" leaves an empty suffix and fails. "a/b/c" leaves
    // "b/c", which is not a number, so it fails too.
    return slash == std::string::npos ? isHost(word)
                                      : isHost(word.substr(0, slash)) && isNumber(word.substr(slash + 1));
}

// Cipher, digest and fingerprint names.
bool isName(std::string const& word)
{
    // Letters, digits and - _ : + . @ are allowed, up to 1024 bytes. Because the colon is allowed,
    // a hex fingerprint written with colons between the bytes passes as a single word.
    return !word.empty() && word.size() <= 1024 && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '+' || c == '.'
            || c == '@';
    });
}

// A cipher list in OpenSSL's syntax ("ECDHE+AESGCM:!aNULL:@SECLEVEL=1", "DEFAULT:-kRSA") or the
// program's own lists ("AES-256-GCM:?CHACHA20-POLY1305").
bool isCipherList(std::string const& word)
{
    // Uses the same characters as isName plus ! = , and ?, which exclusions, security levels and
    // optional entries in these lists need. The first example in the comment above passes here but
    // would fail isName at its '!' and '='.
    return !word.empty() && word.size() <= 1024 && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c))
            || std::string_view("-_:+.@!=,?").find(c) != std::string_view::npos;
    });
}

bool isVersion(std::string const& word)
{
    // Digits and dots in any order, up to 16 bytes, so "2.4" and "2.4.0" both pass.
    return !word.empty() && word.size() <= 16 && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
    });
}

bool isInterfaceName(std::string const& word)
{
    // Like isHost but without ':' and capped at 15 bytes. The leading '-' test again keeps a
    // switch out.
    return !word.empty() && word.size() <= 15 && word.front() != '-'
        && std::all_of(word.begin(), word.end(),
            [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'; });
}

ArgumentCheck none()
{
    // For options that take no words: any argument at all fails the rule.
    return [](Words const& arguments) { return arguments.empty(); };
}

// For the options that exist only as inline blocks here: the directive form names a file.
ArgumentCheck never()
{
    // Fails every argument list, the empty one included, so a rule built on it can never accept
    // the directive form. refuse gives this check to every refused name.
    return [](Words const&) { return false; };
}

ArgumentCheck countOf(std::size_t minimum, std::size_t maximum, std::function<bool(std::string const&)> word)
{
    // Captures the bounds and the predicate by copy, so the returned check outlives the call that
    // built it.
    return [=](Words const& arguments) {
        // Both bounds are inclusive and every word must pass the predicate. With a minimum of 0,
        // an empty list passes, because all_of over no words is true. Worked through: numbers(1,
        // 2) accepts "10" and "10 20" but not an empty list, "10 20 30" or "10 x".
        return arguments.size() >= minimum && arguments.size() <= maximum
            && std::all_of(arguments.begin(), arguments.end(), word);
    };
}

ArgumentCheck numbers(std::size_t minimum, std::size_t maximum)
{
    return countOf(minimum, maximum, isNumber);
}

ArgumentCheck words(std::size_t minimum, std::size_t maximum)
{
    return countOf(minimum, maximum, isSafeWord);
}

ArgumentCheck oneOf(std::size_t minimum, std::size_t maximum, std::set<std::string> values)
{
    // values is copied into the lambda, so a temporary set such as { "udp", "tcp" } lives as long
    // as the check. Membership is exact and case-sensitive. A repeated word passes each time, so
    // oneOf(0, 8, redirectFlags) accepts "def1 def1".
    return countOf(minimum, maximum, [values](std::string const& word) { return values.count(word) > 0; });
}

// Used by two checks. tls-version-min's check reads this set directly, while tls-version-max's
// check holds its own copy through oneOf.
std::set<std::string> const tlsVersions = { "1.0", "1.1", "1.2", "1.3" };
// The words redirect-gateway and redirect-private may carry, zero to eight of them. "!ipv4" is a
// single word with the '!' included.
std::set<std::string> const redirectFlags
    = { "local", "autolocal", "def1", "bypass-dhcp", "bypass-dns", "block-local", "ipv6", "!ipv4" };

ArgumentCheck remote()
{
    return [](Words const& a) {
        // One to three words: a host, then optionally a port, then optionally a protocol. A
        // protocol can only follow a port. Worked through: "host 1194 udp" passes, "host udp"
        // fails because udp is not a port, and four words fail on the size alone.
        return !a.empty() && a.size() <= 3 && isHost(a[0]) && (a.size() < 2 || isPort(a[1]))
            && (a.size() < 3 || isClientProtocol(a[2]));
    };
}

// The third word may only pick the authentication method: a file there would be read as root.
ArgumentCheck httpProxy()
{
    return [](Words const& a) {
        // Exactly two or three words, and a third word must be auto or auto-nct. "host 8080" and
        // "host 8080 auto" pass, while "host 8080 creds.txt" fails on its third word.
        return (a.size() == 2 || a.size() == 3) && isHost(a[0]) && isPort(a[1])
            && (a.size() == 2 || a[2] == "auto" || a[2] == "auto-nct");
    };
}

ArgumentCheck httpProxyOption()
{
    return [](Words const& a) {
        static std::set<std::string> const kinds = { "VERSION", "AGENT", "CUSTOM-HEADER" };
        // The first word must name one of the three kinds. Every word, the kind included, must
        // also be a safe word, and the three-word cap leaves room for at most two words after the
        // kind.
        return !a.empty() && a.size() <= 3 && kinds.count(a[0]) > 0 && std::all_of(a.begin(), a.end(), isSafeWord);
    };
}

// A third word would be a credentials file.
ArgumentCheck socksProxy()
{
    return [](Words const& a) {
        // One or two words: a host, then optionally a port. "host 1080" passes, and any third word
        // fails on the size alone.
        return (a.size() == 1 || a.size() == 2) && isHost(a[0]) && (a.size() == 1 || isPort(a[1]));
    };
}

ArgumentCheck tlsVersionMin()
{
    return [](Words const& a) {
        // The version must come first, and "or-highest" is only allowed as a second word. "1.2
        // or-highest" passes, while "or-highest" alone and "1.4" fail.
        return (a.size() == 1 || (a.size() == 2 && a[1] == "or-highest")) && tlsVersions.count(a[0]) > 0;
    };
}

ArgumentCheck verifyX509Name()
{
    return [](Words const& a) {
        static std::set<std::string> const kinds = { "name", "name-prefix", "subject" };
        // The first word is checked only as a safe word. An optional second word must be one of
        // the three kinds exactly: "vpn name-prefix" passes, while "vpn cn" fails.
        return (a.size() == 1 || a.size() == 2) && isSafeWord(a[0]) && (a.size() == 1 || kinds.count(a[1]) > 0);
    };
}

ArgumentCheck verifyHash()
{
    return [](Words const& a) {
        // The hash must be a single isName word, so a colon-separated fingerprint fits. The
        // algorithm word, when given, must be exactly SHA1 or SHA256, in capitals.
        return (a.size() == 1 || a.size() == 2) && isName(a[0])
            && (a.size() == 1 || a[1] == "SHA1" || a[1] == "SHA256");
    };
}

ArgumentCheck fragment()
{
    return [](Words const& a) {
        // A size, optionally followed by the word mtu. "1300" and "1300 mtu" pass, while "mtu"
        // alone fails because the first word must be a number.
        return (a.size() == 1 || a.size() == 2) && isNumber(a[0]) && (a.size() == 1 || a[1] == "mtu");
    };
}

ArgumentCheck mssfix()
{
    return [](Words const& a) {
        // Zero to two words. A bare mssfix passes, a size may stand alone, and a second word must
        // be mtu or fixed. "1400 fixed" passes, but "mtu" alone fails because the first word must
        // be a number.
        return a.size() <= 2 && (a.empty() || isNumber(a[0])) && (a.size() < 2 || a[1] == "mtu" || a[1] == "fixed");
    };
}

ArgumentCheck tunDevice()
{
    return [](Words const& a) {
        // Exactly one word that either is "tun" or is "tun" followed by digits. "tun0" passes,
        // while "tap0", "tunnel" and any path fail. compare returns non-zero for a word shorter
        // than three bytes, so "tu" and the empty word fail too.
        return a.size() == 1 && a[0].compare(0, 3, "tun") == 0 && (a[0].size() == 3 || isNumber(a[0].substr(3)));
    };
}

ArgumentCheck pullFilter()
{
    return [](Words const& a) {
        // Exactly an action and one safe word. "ignore route" passes, while "drop route" and a
        // bare action fail.
        return a.size() == 2 && (a[0] == "accept" || a[0] == "ignore" || a[0] == "reject") && isSafeWord(a[1]);
    };
}

ArgumentCheck clientNat()
{
    return [](Words const& a) {
        // Exactly four words: snat or dnat, then three words that must each pass isHost. A netmask
        // passes that test just as an address does.
        return a.size() == 4 && (a[0] == "snat" || a[0] == "dnat") && isHost(a[1]) && isHost(a[2]) && isHost(a[3]);
    };
}

// "setenv name value": only scripts read it. "setenv opt <option> ..." is unwrapped before this.
ArgumentCheck setenvArguments()
{
    // One or two safe words. The value is never examined beyond control characters and length.
    return words(1, 2);
}

DirectiveRule pass(ArgumentCheck accepts, char const* reason)
{
    // The braces fill DirectiveRule in its member order, which this relies on being class, check,
    // reason. The reason points at a string literal, which lives for the whole program, so storing
    // the bare pointer is enough.
    return { DirectiveClass::Pass, std::move(accepts), reason };
}

DirectiveRule drop(ArgumentCheck accepts, char const* reason)
{
    // Same as pass except for the class it records.
    return { DirectiveClass::Drop, std::move(accepts), reason };
}

DirectiveRule refuse(char const* reason)
{
    // A refused rule always gets never() as its check, so no argument list can match it, and the
    // reason text is all it adds.
    return { DirectiveClass::Refuse, never(), reason };
}

DirectiveRule inConnection(DirectiveRule rule)
{
    // Takes the rule by value and returns the changed copy, so it can wrap any rule from pass,
    // drop or refuse.
    rule.inConnection = true;
    return rule;
}

DirectiveRule inlineBlock(DirectiveRule rule)
{
    // Sets inlineBlock on the copy the same way. Every marked entry except peer-fingerprint pairs
    // this flag with never(), so for those names no directive-form argument list passes the check.
    rule.inlineBlock = true;
    return rule;
}

std::map<std::string, DirectiveRule> const& table()
{
    // A function-local static is built from this list on the first call, and since C++11 that
    // first initialization is thread-safe; later calls reuse the same map. std::map sorts by name,
    // so the order and grouping below are only for reading. If a name were listed twice, the map
    // would keep the first entry and ignore the second. Each check is a std::function stored in
    // the map, so the builders' lambdas live as long as the table.
    static std::map<std::string, DirectiveRule> const rules = {
        // Connection: where and how the client reaches its server
        { "remote",
            inConnection(pass(remote(), "a server to reach: a host name or address, a port and a client protocol")) },
        { "proto", inConnection(pass(countOf(1, 1, isClientProtocol), "the transport, client values only")) },
        { "proto-force", pass(oneOf(1, 1, { "udp", "tcp" }), "keeps only the remotes of one transport") },
        { "port", inConnection(pass(countOf(1, 1, isPort), "the default server port")) },
        { "rport", inConnection(pass(countOf(1, 1, isPort), "the default server port")) },
        { "connect-retry", inConnection(pass(numbers(1, 2), "pause between connection attempts")) },
        { "connect-retry-max", inConnection(pass(numbers(1, 1), "how often each server is tried")) },
        { "connect-timeout", inConnection(pass(numbers(1, 1), "how long one connection attempt may take")) },
        { "server-poll-timeout", pass(numbers(1, 1), "how long one server is waited for") },
        { "resolv-retry",
            pass(countOf(1, 1, [](std::string const& w) { return w == "infinite" || isNumber(w); }),
                "how long a server name is resolved again") },
        { "remote-random", pass(none(), "tries the servers in random order") },
        { "remote-random-hostname", pass(none(), "adds a random label to server names") },
        { "nobind", inConnection(pass(none(), "no fixed local port; the engine forces it as well")) },
        { "float", inConnection(pass(none(), "accepts the server's packets from a new address")) },
        { "explicit-exit-notify",
            inConnection(pass(numbers(0, 1), "tells the server when the session ends (capped at 2 attempts)")) },
        { "bind",
            inConnection(drop(
                none(), "a fixed local port; the engine forces nobind, which the program refuses together with it")) },
        { "local",
            inConnection(drop(countOf(1, 2, isHost),
                "a fixed local address; the engine forces nobind, which the program refuses together with it")) },
        { "lport",
            inConnection(drop(countOf(1, 1, isPort),
                "a fixed local port; the engine forces nobind, which the program refuses together with it")) },
        { "http-proxy",
            inConnection(pass(httpProxy(),
                "an HTTP proxy by host and port; its third word only picks the method, never a credentials file")) },
        { "http-proxy-option",
            inConnection(pass(httpProxyOption(), "the proxy's protocol version, agent or one custom header")) },
        { "socks-proxy",
            inConnection(pass(socksProxy(), "a SOCKS proxy by host and port, never with a credentials file")) },
        { "http-proxy-user-pass",
            refuse("reads proxy credentials from a file or a block; the service asks for no proxy credentials") },
        { "http-proxy-retry", drop(none(), "gone since 2.4: proxy retries are ordinary connection retries") },
        { "http-proxy-timeout", drop(numbers(1, 1), "gone since 2.4: connect-timeout covers it") },
        { "socks-proxy-retry", drop(none(), "gone since 2.4: proxy retries are ordinary connection retries") },
        // Session
        { "client", pass(none(), "a TLS client that pulls its settings; added when missing") },
        { "tls-client", pass(none(), "the TLS client role") },
        { "pull", pass(none(), "accepts the settings the server pushes") },
        { "single-session", pass(none(), "no second session after the first") },
        { "tls-exit", pass(none(), "ends the session on a TLS failure") },
        { "mode", drop(oneOf(1, 1, { "p2p" }), "the default; \"mode server\" is refused by this check") },
        { "persist-key", pass(none(), "keeps keys across restarts") },
        { "persist-tun", pass(none(), "keeps the device across restarts") },
        { "persist-local-ip", pass(none(), "keeps the resolved local address across restarts") },
        { "persist-remote-ip", pass(none(), "keeps the resolved server address across restarts") },
        { "keepalive", pass(numbers(2, 2), "ping and restart periods") },
        { "ping", pass(numbers(1, 1), "ping period") },
        { "ping-restart", pass(numbers(1, 1), "restarts when the server falls silent") },
        { "ping-exit", pass(numbers(1, 1), "ends when the server falls silent") },
        { "ping-timer-rem", pass(none(), "pings only while a server address is known") },
        { "inactive", pass(numbers(1, 2), "ends an idle session") },
        { "session-timeout", pass(numbers(1, 1), "ends the session after a time") },
        { "hand-window", pass(numbers(1, 1), "TLS handshake window") },
        { "tran-window", pass(numbers(1, 1), "key transition window") },
        { "tls-timeout", pass(numbers(1, 1), "TLS packet retransmit timeout") },
        { "reneg-sec", pass(numbers(1, 2), "key renegotiation period") },
        { "reneg-bytes", pass(numbers(1, 1), "key renegotiation after so many bytes") },
        { "reneg-pkts", pass(numbers(1, 1), "key renegotiation after so many packets") },
        { "disable-occ", pass(none(), "no options consistency check with the server") },
        { "compat-mode", pass(countOf(1, 1, isVersion), "older defaults for an older server") },
        { "auth-user-pass",
            pass(none(), "asks for credentials, which the engine answers over its private socket; a file is refused") },
        { "auth-nocache", pass(none(), "forgets the password after use") },
        { "auth-retry",
            drop(oneOf(1, 1, { "none", "nointeract", "interact" }), "the engine forces its own retry policy (none)") },
        { "auth-token", drop(words(1, 1), "only a server pushes a session token") },
        { "auth-token-user", drop(words(1, 1), "only a server pushes a session token's user") },
        { "push-peer-info", pass(none(), "tells the server more about this client") },
        { "static-challenge", refuse("asks the user for a challenge response, which the service cannot give") },
        { "echo", drop(words(0, 8), "only for a GUI reading the management channel, which is the engine's") },
        { "peer-id", drop(numbers(1, 1), "only a server pushes it") },
        { "key-derivation", drop(words(1, 1), "only a server pushes it") },
        { "protocol-flags", drop(words(0, 8), "only a server pushes it") },
        { "push-continuation", drop(numbers(1, 1), "only a server pushes it; the program refuses it in a profile") },
        // Crypto
        { "ca",
            inlineBlock(
                pass(never(), "inline block only: certificates of the servers' authority; a file is refused")) },
        { "cert", inlineBlock(pass(never(), "inline block only: the client certificate; a file is refused")) },
        { "key", inlineBlock(pass(never(), "inline block only, not encrypted: no pass phrase can be given")) },
        { "extra-certs", inlineBlock(pass(never(), "inline block only: further certificates of the chain")) },
        { "tls-auth", inlineBlock(pass(never(), "inline block only: HMAC key of the control channel")) },
        { "tls-crypt", inlineBlock(pass(never(), "inline block only: key of the control channel")) },
        { "tls-crypt-v2", inlineBlock(pass(never(), "inline block only: the client's control channel key")) },
        { "crl-verify", inlineBlock(pass(never(), "inline block only: revoked certificates")) },
        { "peer-fingerprint",
            inlineBlock(pass(
                countOf(1, 1, isName), "pins the server's certificate by fingerprint (also as an inline block)")) },
        { "key-direction",
            inConnection(pass(oneOf(1, 1, { "0", "1" }), "which half of a static key is used in which direction")) },
        { "cipher", pass(countOf(1, 1, isName), "data channel cipher") },
        { "data-ciphers", pass(countOf(1, 1, isCipherList), "data channel ciphers to negotiate") },
        { "data-ciphers-fallback", pass(countOf(1, 1, isName), "cipher for servers that cannot negotiate") },
        { "ncp-ciphers", pass(countOf(1, 1, isCipherList), "older name of data-ciphers") },
        { "ncp-disable", drop(none(), "gone since 2.6: negotiation can no longer be turned off") },
        { "auth", pass(countOf(1, 1, isName), "HMAC digest") },
        { "tls-version-min", pass(tlsVersionMin(), "lowest TLS version") },
        { "tls-version-max", pass(oneOf(1, 1, tlsVersions), "highest TLS version") },
        { "tls-cipher", pass(countOf(1, 1, isCipherList), "TLS 1.2 cipher list in OpenSSL's syntax") },
        { "tls-ciphersuites", pass(countOf(1, 1, isCipherList), "TLS 1.3 cipher suites") },
        { "tls-groups", pass(countOf(1, 1, isCipherList), "key exchange groups") },
        { "ecdh-curve", drop(countOf(1, 1, isName), "deprecated; the program picks groups through tls-groups") },
        { "tls-cert-profile",
            pass(oneOf(1, 1, { "insecure", "legacy", "preferred", "suiteb" }), "which certificates OpenSSL accepts") },
        { "remote-cert-tls", pass(oneOf(1, 1, { "server" }), "the peer must hold a server certificate") },
        { "remote-cert-ku", pass(countOf(0, 8, isName), "key usage the server certificate must hold") },
        { "remote-cert-eku", pass(words(1, 1), "extended key usage the server certificate must hold") },
        { "ns-cert-type", pass(oneOf(1, 1, { "server" }), "the older server certificate check, still accepted") },
        { "verify-x509-name", pass(verifyX509Name(), "the name the server certificate must hold") },
        { "verify-hash", pass(verifyHash(), "pins a certificate of the server's chain by hash") },
        { "replay-window", pass(numbers(1, 2), "replay protection window") },
        { "mute-replay-warnings", pass(none(), "quiets replay warnings") },
        { "use-prediction-resistance", drop(none(), "for mbed TLS builds only; this program is built on OpenSSL") },
        { "force-tls-key-material-export", refuse("a server setting that the program refuses in a client") },
        { "tls-remote", refuse("gone since 2.4; dropping it would silently lose the server name check") },
        { "no-replay", refuse("turns replay protection off") },
        { "secret", refuse("static key mode, which has no TLS session to run") },
        { "pkcs12", refuse("a certificate bundle the engine does not take; its file or block is refused") },
        { "askpass", refuse("reads a pass phrase from a file or the terminal") },
        { "capath", refuse("reads certificates from a folder") },
        { "dh", refuse("server only; reads a file") },
        { "tls-crypt-v2-verify", refuse("server only; runs a program") },
        { "tls-export-cert", refuse("writes peer certificates into a folder") },
        { "x509-track", drop(words(1, 1), "only for scripts, which the service never runs") },
        { "x509-username-field", refuse("server only") },
        { "keying-material-exporter", drop(words(2, 2), "only for scripts and plugins, which the service never runs") },
        // Compression and link
        { "comp-lzo", pass(oneOf(0, 1, { "yes", "no", "adaptive" }), "LZO compression setting") },
        { "comp-noadapt", pass(none(), "no adaptive LZO compression") },
        { "compress",
            pass(oneOf(0, 1, { "lzo", "lz4", "lz4-v2", "stub", "stub-v2", "migrate" }), "compression framing") },
        { "allow-compression", pass(oneOf(1, 1, { "yes", "no", "asym" }), "whether compression is used at all") },
        { "link-mtu", inConnection(pass(numbers(1, 1), "link MTU")) },
        { "tun-mtu", inConnection(pass(numbers(1, 2), "device MTU")) },
        { "tun-mtu-extra", inConnection(pass(numbers(1, 1), "extra room on the device")) },
        { "fragment", inConnection(pass(fragment(), "fragments large packets inside the tunnel")) },
        { "mssfix", inConnection(pass(mssfix(), "caps TCP segment sizes")) },
        { "mtu-disc", inConnection(pass(oneOf(1, 1, { "no", "maybe", "yes" }), "path MTU discovery")) },
        { "mtu-test", pass(none(), "measures the MTU at start") },
        { "sndbuf", pass(numbers(1, 1), "socket send buffer") },
        { "rcvbuf", pass(numbers(1, 1), "socket receive buffer") },
        { "fast-io", pass(none(), "faster UDP writes") },
        { "txqueuelen", pass(numbers(1, 1), "device queue length") },
        { "tcp-nodelay", pass(none(), "no Nagle delay on the TCP link") },
        { "socket-flags", pass(oneOf(1, 1, { "TCP_NODELAY" }), "socket flags") },
        { "tcp-queue-limit", pass(numbers(1, 1), "TCP output queue length") },
        { "max-packet-size", pass(numbers(1, 1), "largest packet on the link") },
        { "passtos", pass(none(), "copies the TOS field") },
        { "mark",
            drop(numbers(1, 1),
                "SO_MARK on the link steers policy routing and firewall rules and needs CAP_NET_ADMIN, which the "
                "sending user may lack; no provider profile at hand uses it") },
        { "bind-dev",
            drop(countOf(1, 1, isInterfaceName),
                "sends the link through a device (VRF) of the profile's choosing, around the machine's own "
                "routing; no provider profile at hand uses it") },
        { "shaper", pass(numbers(1, 1), "caps the link's bandwidth") },
        { "bcast-buffers", pass(numbers(1, 1), "buffer count") },
        // Device and routes
        { "dev", pass(tunDevice(), "a tun device; tap and device paths are refused") },
        { "dev-type", pass(oneOf(1, 1, { "tun" }), "the tun device type") },
        { "dev-node", refuse("opens a device file of the profile's choosing") },
        { "lladdr", drop(words(1, 1), "tap devices only; the engine runs tun") },
        { "ifconfig", pass(countOf(2, 2, isHost), "the device's addresses") },
        { "ifconfig-ipv6", pass(countOf(2, 2, isNetwork), "the device's IPv6 addresses") },
        { "ifconfig-noexec", pass(none(), "leaves the device unconfigured") },
        { "ifconfig-nowarn", pass(none(), "no address consistency warning") },
        { "topology", pass(oneOf(1, 1, { "net30", "p2p", "subnet" }), "address layout") },
        { "route", pass(countOf(1, 4, isHost), "a route through the tunnel") },
        { "route-ipv6", pass(countOf(1, 3, isNetwork), "an IPv6 route through the tunnel") },
        { "route-gateway", pass(countOf(1, 1, isHost), "the routes' gateway") },
        { "route-ipv6-gateway", pass(countOf(1, 1, isHost), "the IPv6 routes' gateway") },
        { "route-metric", pass(numbers(1, 1), "the routes' metric") },
        { "route-delay", pass(numbers(0, 2), "waits before adding routes") },
        { "route-noexec", pass(none(), "adds no routes") },
        { "route-nopull", pass(none(), "takes no routes from the server") },
        { "redirect-gateway", pass(oneOf(0, 8, redirectFlags), "all traffic through the tunnel") },
        { "redirect-private", pass(oneOf(0, 8, redirectFlags), "private networks through the tunnel") },
        { "allow-recursive-routing", pass(none(), "allows a route to the server through the tunnel") },
        { "allow-pull-fqdn", pass(none(), "allows host names in pushed routes") },
        { "pull-filter", pass(pullFilter(), "accepts, ignores or rejects what the server pushes") },
        { "block-ipv6", pass(none(), "blocks IPv6 outside the tunnel") },
        { "dhcp-option", pass(words(1, 2), "name servers and domains, for the program's own use") },
        { "client-nat", pass(clientNat(), "address translation inside the tunnel") },
        { "up-delay", pass(none(), "opens the device only once connected") },
        { "dns", drop(words(1, 8), "on Linux only scripts read it, and the service runs none") },
        { "tun-ipv6", drop(none(), "ignored by the program: IPv6 needs no switch any more") },
        { "max-routes", drop(numbers(1, 1), "ignored by the program since 2.4") },
        // Windows only (the program has no macOS-only option)
        { "route-method", drop(words(1, 1), "Windows only") },
        { "tun-max-mtu", drop(numbers(1, 1), "the program takes it from a server only; tun-mtu sets the device size") },
        { "block-outside-dns", drop(none(), "Windows only") },
        { "register-dns", drop(none(), "Windows only") },
        { "dhcp-release", drop(none(), "Windows only") },
        { "dhcp-renew", drop(none(), "Windows only") },
        { "dhcp-pre-release", drop(none(), "Windows only") },
        { "ip-win32", drop(words(1, 4), "Windows only") },
        { "tap-sleep", drop(numbers(1, 1), "Windows only") },
        { "windows-driver", drop(words(1, 1), "Windows only") },
        { "allow-nonadmin", drop(words(0, 1), "Windows only") },
        { "win-sys", drop(words(1, 1), "Windows only") },
        { "pause-exit", drop(none(), "Windows only") },
        { "service", drop(words(1, 2), "Windows only") },
        { "cryptoapicert", drop(words(1, 1), "Windows only: a certificate of the Windows store") },
        // Removed options the program still names
        { "keysize", drop(numbers(1, 1), "removed in 2.6; the cipher sets the key size") },
        { "key-method", drop(numbers(1, 1), "removed in 2.5; method 2 is the only one") },
        { "no-iv", drop(none(), "removed in 2.5; had no effect since 2.4") },
        { "prng", drop(words(0, 2), "ignored: the SSL library's generator is used") },
        { "compat-names", drop(words(0, 1), "removed in 2.5") },
        { "no-name-remapping", drop(none(), "removed in 2.5") },
        { "mtu-dynamic", drop(words(0, 2), "removed; fragment replaces it") },
        // Logging and process: the engine's own
        { "verb", drop(numbers(1, 1), "the engine sets the log level") },
        { "mute", drop(numbers(1, 1), "the engine sets the log level") },
        { "errors-to-stderr", drop(none(), "the engine reads the log over its private socket") },
        { "machine-readable-output", drop(none(), "the engine reads the log in its own format") },
        { "suppress-timestamps", drop(none(), "the engine reads the log in its own format") },
        { "status-version", drop(numbers(1, 1), "no status file is written") },
        { "disable-dco", drop(none(), "forced by the engine") },
        { "script-security", drop(oneOf(1, 1, { "0", "1", "2", "3" }), "forced to 1 by the engine (no scripts)") },
        { "nice", drop(words(1, 1), "the process priority is the service's") },
        { "remap-usr1", drop(words(1, 1), "signals are the engine's") },
        { "mlock", drop(none(), "needs a memory-lock limit the service does not raise; the program ends without it") },
        { "gremlin", drop(words(1, 1), "a test switch that disturbs traffic on purpose") },
        { "setenv",
            drop(setenvArguments(),
                "only scripts and plugins read it, and the service runs none; \"setenv opt\" is judged as the option "
                "it wraps") },
        { "setenv-safe", drop(words(1, 2), "only scripts and plugins read it, and the service runs none") },
        { "ignore-unknown-option",
            drop(words(1, 16),
                "lets the program ignore options it does not know; the named options are judged here instead") },
        { "up-restart", drop(none(), "only changes when scripts run") },
        { "down-pre", drop(none(), "only changes when scripts run") },
        // Scripts, plugins and code: run as root
        { "up", refuse("runs a program") },
        { "down", refuse("runs a program") },
        { "route-up", refuse("runs a program") },
        { "route-pre-down", refuse("runs a program") },
        { "ipchange", refuse("runs a program") },
        { "tls-verify", refuse("runs a program") },
        { "iproute", refuse("runs a program in place of ip") },
        { "auth-user-pass-verify", refuse("server only; runs a program") },
        { "client-connect", refuse("server only; runs a program") },
        { "client-disconnect", refuse("server only; runs a program") },
        { "client-crresponse", refuse("server only; runs a program") },
        { "learn-address", refuse("server only; runs a program") },
        { "plugin", refuse("loads code") },
        { "providers", refuse("loads OpenSSL provider code") },
        { "engine", refuse("loads OpenSSL engine code") },
        { "pkcs11-providers", refuse("loads smart card code") },
        { "pkcs11-id", refuse("needs smart card code") },
        { "pkcs11-id-management", refuse("needs smart card code and the management channel") },
        { "pkcs11-cert-private", refuse("needs smart card code") },
        { "pkcs11-pin-cache", refuse("needs smart card code") },
        { "pkcs11-private-mode", refuse("needs smart card code") },
        { "pkcs11-protected-authentication", refuse("needs smart card code") },
        // Files, folders and the process: as root
        { "config", refuse("reads another profile file") },
        { "cd", refuse("changes the folder files are read from") },
        { "chroot", refuse("changes the root folder") },
        { "tmp-dir", refuse("writes files into a folder") },
        { "log", refuse("writes a file") },
        { "log-append", refuse("writes a file") },
        { "syslog", refuse("writes to the system log under a name of the profile's choosing") },
        { "status", refuse("writes a file") },
        { "writepid", refuse("writes a file") },
        { "replay-persist", refuse("writes a file") },
        { "memstats", refuse("writes a file") },
        { "daemon", refuse("detaches from the engine") },
        { "user", refuse("changes privileges") },
        { "group", refuse("changes privileges") },
        { "setcon", refuse("changes the security context") },
        // The management channel: the engine's
        { "management", refuse("opens a management listener") },
        { "management-client", refuse("the management channel is the engine's") },
        { "management-client-auth", refuse("server only; the management channel is the engine's") },
        { "management-client-group", refuse("the management channel is the engine's") },
        { "management-client-user", refuse("the management channel is the engine's") },
        { "management-client-pf", refuse("the management channel is the engine's") },
        { "management-external-cert", refuse("the management channel is the engine's") },
        { "management-external-key", refuse("the management channel is the engine's") },
        { "management-forget-disconnect", refuse("the management channel is the engine's") },
        { "management-hold", refuse("the management channel is the engine's") },
        { "management-log-cache", refuse("the management channel is the engine's") },
        { "management-query-passwords", refuse("the management channel is the engine's") },
        { "management-query-proxy", refuse("the management channel is the engine's") },
        { "management-query-remote", refuse("the management channel is the engine's") },
        { "management-signal", refuse("the management channel is the engine's") },
        { "management-up-down", refuse("the management channel is the engine's") },
        // Server mode: opens listeners and serves other peers
        { "server", refuse("server mode") },
        { "server-bridge", refuse("server mode") },
        { "server-ipv6", refuse("server mode") },
        { "tls-server", refuse("server mode") },
        { "port-share", refuse("opens a listener") },
        { "push", refuse("server only") },
        { "push-remove", refuse("server only") },
        { "push-reset", refuse("server only") },
        { "client-config-dir", refuse("server only; reads files") },
        { "ccd-exclusive", refuse("server only") },
        { "client-to-client", refuse("server only") },
        { "duplicate-cn", refuse("server only") },
        { "ifconfig-pool", refuse("server only") },
        { "ifconfig-ipv6-pool", refuse("server only") },
        { "ifconfig-pool-persist", refuse("server only; writes a file") },
        { "ifconfig-pool-linear", refuse("server only") },
        { "ifconfig-push", refuse("server only") },
        { "ifconfig-ipv6-push", refuse("server only") },
        { "iroute", refuse("server only") },
        { "iroute-ipv6", refuse("server only") },
        { "max-clients", refuse("server only") },
        { "max-routes-per-client", refuse("server only") },
        { "multihome", refuse("server only") },
        { "opt-verify", refuse("server only") },
        { "stale-routes-check", refuse("server only") },
        { "username-as-common-name", refuse("server only") },
        { "verify-client-cert", refuse("server only") },
        { "client-cert-not-required", refuse("server only") },
        { "auth-user-pass-optional", refuse("server only") },
        { "auth-gen-token", refuse("server only") },
        { "auth-gen-token-secret", refuse("server only; reads a file") },
        { "connect-freq", refuse("server only") },
        { "connect-freq-initial", refuse("server only") },
        { "disable", refuse("server only") },
        { "vlan-tagging", refuse("server only") },
        { "vlan-accept", refuse("server only") },
        { "vlan-pvid", refuse("server only") },
        { "hash-size", refuse("server only") },
        // Commands that run instead of a session
        { "help", refuse("prints help instead of running a session") },
        { "version", refuse("prints the version instead of running a session") },
        { "genkey", refuse("writes a key file instead of running a session") },
        { "test-crypto", refuse("a self test instead of a session") },
        { "mktun", refuse("creates a lasting device instead of running a session") },
        { "rmtun", refuse("removes a device instead of running a session") },
        { "show-ciphers", refuse("lists instead of running a session") },
        { "show-digests", refuse("lists instead of running a session") },
        { "show-tls", refuse("lists instead of running a session") },
        { "show-engines", refuse("lists instead of running a session") },
        { "show-groups", refuse("lists instead of running a session") },
        { "show-curves", refuse("lists instead of running a session") },
        { "show-pkcs11-ids", refuse("loads smart card code") },
        { "show-gateway", refuse("shows the route instead of running a session") },
        { "show-adapters", refuse("Windows only; lists instead of running a session") },
        { "show-net", refuse("Windows only; lists instead of running a session") },
        { "show-net-up", refuse("Windows only; lists instead of running a session") },
        { "show-valid-subnets", refuse("Windows only; lists instead of running a session") },
    };
    // Returns a reference into the static map. The pointers callers take from it stay valid
    // because the map is const and never rebuilt.
    return rules;
}

} // namespace

DirectiveRule const* ProfileDirectiveTable::find(std::string const& name)
{
    // An exact, case-sensitive match on the whole name: "remote" finds its rule, while "Remote"
    // and "remote " find none.
    auto const rule = table().find(name);
    // An unknown name yields nullptr rather than a refusing rule, so each caller has to handle the
    // null case itself. A found rule's address points into the static map.
    return rule == table().end() ? nullptr : &rule->second;
}

std::vector<std::pair<std::string, DirectiveRule const*>> ProfileDirectiveTable::all()
{
    std::vector<std::pair<std::string, DirectiveRule const*>> rules;
    // Walks the map in ascending byte order of the names, so the vector lists them alphabetically,
    // with "auth" before "auth-nocache".
    for (auto const& [name, rule] : table()) {
        // Copies each name but stores only the address of its rule, so no rule or check is copied.
        rules.emplace_back(name, &rule);
    }
    return rules;
}

} // namespace lumatrel::engine
