#include "ProfileValidator.h"

#include "ProfileTokenizer.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace lumatrel::engine {

namespace {

using Words = std::vector<std::string>;

// The openvpn program reads profile lines of at most 254 bytes before the line feed.
constexpr std::size_t programLineLimit = 255;
using ArgumentCheck = std::function<bool(Words const& arguments)>;

bool isSafeWord(std::string const& word)
{
    if (word.empty() || word.size() > 256) {
        return false;
    }
    return std::none_of(word.begin(), word.end(), [](char c) {
        auto const byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

bool isNumber(std::string const& word)
{
    return !word.empty() && word.size() <= 10
        && std::all_of(word.begin(), word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool isPort(std::string const& word)
{
    return isNumber(word) && std::stol(word) >= 1 && std::stol(word) <= 65535;
}

bool isClientProtocol(std::string const& word)
{
    static std::set<std::string> const protocols
        = { "udp", "udp4", "udp6", "tcp", "tcp4", "tcp6", "tcp-client", "tcp4-client", "tcp6-client" };
    return protocols.count(word) > 0;
}

bool isHost(std::string const& word)
{
    return !word.empty() && word.size() <= 253 && word.front() != '-'
        && std::all_of(word.begin(), word.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '_';
           });
}

bool isNetwork(std::string const& word)
{
    auto const slash = word.find('/');
    return slash == std::string::npos ? isHost(word)
                                      : isHost(word.substr(0, slash)) && isNumber(word.substr(slash + 1));
}

bool isName(std::string const& word)
{
    return !word.empty() && word.size() <= 1024 && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '+' || c == '.'
            || c == '@';
    });
}

ArgumentCheck none()
{
    return [](Words const& arguments) { return arguments.empty(); };
}

ArgumentCheck countOf(std::size_t minimum, std::size_t maximum, std::function<bool(std::string const&)> word)
{
    return [=](Words const& arguments) {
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
    return countOf(minimum, maximum, [values](std::string const& word) { return values.count(word) > 0; });
}

enum class Keep
{
    Yes,
    Drop
};

struct Rule
{
    ArgumentCheck check;
    Keep keep = Keep::Yes;
};

std::map<std::string, Rule> const& connectionRules()
{
    static std::map<std::string, Rule> const rules = {
        { "remote", { [](Words const& a) {
             return !a.empty() && a.size() <= 3 && isHost(a[0]) && (a.size() < 2 || isPort(a[1]))
                 && (a.size() < 3 || isClientProtocol(a[2]));
         } } },
        { "proto", { countOf(1, 1, isClientProtocol) } },
        { "port", { countOf(1, 1, isPort) } },
        { "rport", { countOf(1, 1, isPort) } },
        { "connect-retry", { numbers(1, 2) } },
        { "connect-timeout", { numbers(1, 1) } },
        { "nobind", { none() } },
        { "float", { none() } },
        { "explicit-exit-notify", { numbers(0, 1) } },
        // The third word may only pick the authentication method: a file there would be read as root.
        { "http-proxy", { [](Words const& a) {
             return (a.size() == 2 || a.size() == 3) && isHost(a[0]) && isPort(a[1])
                 && (a.size() == 2 || a[2] == "auto" || a[2] == "auto-nct");
         } } },
        { "http-proxy-option", { [](Words const& a) {
             static std::set<std::string> const kinds = { "VERSION", "AGENT", "CUSTOM-HEADER" };
             return !a.empty() && a.size() <= 3 && kinds.count(a[0]) > 0 && std::all_of(a.begin(), a.end(), isSafeWord);
         } } },
        { "socks-proxy", { [](Words const& a) {
             return (a.size() == 1 || a.size() == 2) && isHost(a[0]) && (a.size() == 1 || isPort(a[1]));
         } } },
        { "link-mtu", { numbers(1, 1) } },
        { "tun-mtu", { numbers(1, 1) } },
        { "tun-mtu-extra", { numbers(1, 1) } },
        { "mssfix", { [](Words const& a) {
             return a.size() <= 2 && (a.empty() || isNumber(a[0]))
                 && (a.size() < 2 || a[1] == "mtu" || a[1] == "fixed");
         } } },
    };
    return rules;
}

std::map<std::string, Rule> const& profileRules()
{
    static std::map<std::string, Rule> const rules = [] {
        std::map<std::string, Rule> r = connectionRules();
        auto const versions = std::set<std::string> { "1.0", "1.1", "1.2", "1.3" };
        auto const redirectFlags = std::set<std::string> { "local", "autolocal", "def1", "bypass-dhcp", "bypass-dns",
            "block-local", "ipv6", "!ipv4" };
        r.insert({
            // session
            { "client", { none() } },
            { "tls-client", { none() } },
            { "pull", { none() } },
            { "dev", { [](Words const& a) {
                 return a.size() == 1 && a[0].compare(0, 3, "tun") == 0
                     && (a[0].size() == 3 || isNumber(a[0].substr(3)));
             } } },
            { "dev-type", { oneOf(1, 1, { "tun" }) } },
            { "persist-key", { none() } },
            { "persist-tun", { none() } },
            { "resolv-retry", { countOf(1, 1, [](std::string const& w) { return w == "infinite" || isNumber(w); }) } },
            { "remote-random", { none() } },
            { "remote-random-hostname", { none() } },
            { "server-poll-timeout", { numbers(1, 1) } },
            { "keepalive", { numbers(2, 2) } },
            { "ping", { numbers(1, 1) } },
            { "ping-restart", { numbers(1, 1) } },
            { "inactive", { numbers(1, 2) } },
            { "hand-window", { numbers(1, 1) } },
            { "tran-window", { numbers(1, 1) } },
            { "tls-timeout", { numbers(1, 1) } },
            { "reneg-sec", { numbers(1, 2) } },
            { "reneg-bytes", { numbers(1, 1) } },
            { "reneg-pkts", { numbers(1, 1) } },
            // The session forces its own retry policy on the command line.
            { "auth-retry", { oneOf(1, 1, { "none", "nointeract", "interact" }), Keep::Drop } },
            { "auth-nocache", { none() } },
            { "push-peer-info", { none() } },
            // Without an argument the credentials are asked over the management socket.
            { "auth-user-pass", { none() } },
            // crypto
            { "key-direction", { oneOf(1, 1, { "0", "1" }) } },
            { "cipher", { countOf(1, 1, isName) } },
            { "data-ciphers", { countOf(1, 1, isName) } },
            { "data-ciphers-fallback", { countOf(1, 1, isName) } },
            { "ncp-ciphers", { countOf(1, 1, isName) } },
            // The program no longer knows this switch; negotiation cannot be turned off any more.
            { "ncp-disable", { none(), Keep::Drop } },
            { "auth", { countOf(1, 1, isName) } },
            { "tls-version-min", { [versions](Words const& a) {
                 return (a.size() == 1 || (a.size() == 2 && a[1] == "or-highest")) && versions.count(a[0]) > 0;
             } } },
            { "tls-version-max", { oneOf(1, 1, versions) } },
            { "tls-cipher", { countOf(1, 1, isName) } },
            { "tls-ciphersuites", { countOf(1, 1, isName) } },
            { "tls-groups", { countOf(1, 1, isName) } },
            { "tls-cert-profile", { oneOf(1, 1, { "insecure", "legacy", "preferred", "suiteb" }) } },
            { "remote-cert-tls", { oneOf(1, 1, { "server" }) } },
            { "remote-cert-ku", { countOf(0, 8, isName) } },
            { "remote-cert-eku", { words(1, 1) } },
            { "ns-cert-type", { oneOf(1, 1, { "server" }) } },
            { "verify-x509-name", { [](Words const& a) {
                 static std::set<std::string> const kinds = { "name", "name-prefix", "subject" };
                 return (a.size() == 1 || a.size() == 2) && isSafeWord(a[0]) && (a.size() == 1 || kinds.count(a[1]));
             } } },
            { "peer-fingerprint", { countOf(1, 1, isName) } },
            { "replay-window", { numbers(1, 2) } },
            { "mute-replay-warnings", { none() } },
            // link
            { "comp-lzo", { oneOf(0, 1, { "yes", "no", "adaptive" }) } },
            { "compress", { oneOf(0, 1, { "lzo", "lz4", "lz4-v2", "stub", "stub-v2", "migrate" }) } },
            { "allow-compression", { oneOf(1, 1, { "yes", "no", "asym" }) } },
            { "mtu-disc", { oneOf(1, 1, { "no", "maybe", "yes" }) } },
            { "sndbuf", { numbers(1, 1) } },
            { "rcvbuf", { numbers(1, 1) } },
            { "fast-io", { none() } },
            { "txqueuelen", { numbers(1, 1) } },
            // routes
            { "route", { countOf(1, 4, isHost) } },
            { "route-ipv6", { countOf(1, 3, isNetwork) } },
            { "route-gateway", { countOf(1, 1, isHost) } },
            { "route-metric", { numbers(1, 1) } },
            { "route-delay", { numbers(0, 2) } },
            { "redirect-gateway", { oneOf(0, 8, redirectFlags) } },
            { "redirect-private", { oneOf(0, 8, redirectFlags) } },
            { "route-nopull", { none() } },
            { "pull-filter", { [](Words const& a) {
                 return a.size() == 2 && (a[0] == "ignore" || a[0] == "reject") && isSafeWord(a[1]);
             } } },
            { "block-ipv6", { none() } },
            { "topology", { oneOf(1, 1, { "net30", "p2p", "subnet" }) } },
            { "allow-pull-fqdn", { none() } },
            { "dhcp-option", { words(1, 2) } },
            // Proxy retries are ordinary connection retries in this program.
            { "http-proxy-retry", { none(), Keep::Drop } },
            // Informational profile variables: nothing in the session reads them.
            { "setenv",
                { [](Words const& a) {
                     static std::set<std::string> const known = { "FRIENDLY_NAME", "CLIENT_CERT", "GENERIC_CONFIG",
                         "PUSH_PEER_INFO", "SERVER", "ALLOW_PASSWORD_SAVE", "USERNAME" };
                     return a.size() == 2 && (known.count(a[0]) > 0 || a[0].compare(0, 3, "UV_") == 0)
                         && isSafeWord(a[1]);
                 },
                    Keep::Drop } },
            // Logging is set by the session.
            { "verb", { numbers(1, 1), Keep::Drop } },
            { "mute", { numbers(1, 1), Keep::Drop } },
        });
        return r;
    }();
    return rules;
}

std::set<std::string> const inlineBlocks
    = { "ca", "cert", "key", "extra-certs", "tls-auth", "tls-crypt", "tls-crypt-v2", "crl-verify" };

bool isBlockTag(std::string const& line, std::string& name, bool& closing)
{
    if (line.size() < 3 || line.front() != '<' || line.back() != '>') {
        return false;
    }
    closing = line[1] == '/';
    name = line.substr(closing ? 2 : 1, line.size() - (closing ? 3 : 2));
    return !name.empty();
}

// Block content is written one trimmed line at a time; within it only printable text may stand
// (PEM and base64, hex keys, their header and "-----" lines, comments). A line that starts with
// '<' could close the block in the program, which skips every blank before it looks for the tag.
bool isBlockContent(std::string const& text)
{
    return (text.empty() || text.front() != '<') && std::none_of(text.begin(), text.end(), [](char c) {
        auto const byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte >= 0x7f;
    });
}

// What a refused line is named by: its first word when that looks like a directive's name.
std::string lineName(std::string const& text)
{
    std::size_t end = 0;
    while (end < text.size() && !ProfileTokenizer::isBlank(text[end])) {
        ++end;
    }
    std::string const first = text.substr(0, end);
    bool const plain = !first.empty() && first.size() <= 64 && std::all_of(first.begin(), first.end(), [](char c) {
        return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '-';
    });
    return plain ? first : "profile";
}

class Checker
{
public:
    explicit Checker(bool disableClientCert)
        : disableClientCert_(disableClientCert)
    {
    }

    ValidatedProfile run(std::string const& merged)
    {
        std::istringstream input(merged);
        std::string line;
        while (std::getline(input, line)) {
            if (!result_.offendingDirective.empty()) {
                break;
            }
            if (line.find('\0') != std::string::npos) {
                return fail("profile");
            }
            std::string const text = ProfileTokenizer::trim(line);
            std::string name;
            bool closing = false;
            if (!block_.empty()) {
                continueBlock(text);
                continue;
            }
            if (isBlockTag(text, name, closing)) {
                openBlock(name, closing);
                continue;
            }
            directive(text, body_);
        }
        if (!result_.offendingDirective.empty()) {
            return result_;
        }
        if (!block_.empty()) {
            return fail(block_); // unterminated
        }
        if (!hasRemote_) {
            return fail("remote");
        }
        // Remotes outside a connection block take the profile's last port and protocol.
        appendRemotes(looseRemotes_, profileDefaults_);
        std::string head;
        if (!hasClient_) {
            head += "client\n";
        }
        if (!hasDev_) {
            head += "dev \"tun\"\n";
        }
        result_.valid = true;
        result_.profile = head + body_;
        return result_;
    }

private:
    ValidatedProfile fail(std::string const& directive)
    {
        // Only a plain name is reported: what stands first on a garbled line may be anything.
        if (result_.offendingDirective.empty()) {
            result_.offendingDirective = lineName(directive);
        }
        result_.valid = false;
        result_.profile.clear();
        result_.remotes.clear();
        result_.droppedDirectives.clear();
        return result_;
    }

    void noteDropped(std::string const& name)
    {
        auto& dropped = result_.droppedDirectives;
        if (std::find(dropped.begin(), dropped.end(), name) == dropped.end()) {
            dropped.push_back(name);
        }
    }

    void directive(std::string const& text, std::string& out, bool inConnection = false)
    {
        auto split = ProfileTokenizer::split(text);
        if (!split) {
            fail(lineName(text)); // the program would refuse the line
            return;
        }
        Words words = std::move(*split);
        if (words.empty()) {
            return;
        }
        std::string const name = words.front();
        words.erase(words.begin());
        auto const& rules = inConnection ? connectionRules() : profileRules();
        auto const rule = rules.find(name);
        if (rule == rules.end() || !rule->second.check(words)) {
            fail(name);
            return;
        }
        if (name == "remote") {
            hasRemote_ = true;
            (inConnection ? blockRemotes_ : looseRemotes_)
                .push_back({ words[0], words.size() > 1 ? words[1] : "", words.size() > 2 ? words[2] : "" });
        } else if (name == "port" || name == "rport") {
            (inConnection ? blockDefaults_ : profileDefaults_).port = words[0];
        } else if (name == "proto") {
            (inConnection ? blockDefaults_ : profileDefaults_).protocol = words[0];
        } else if (name == "client" || name == "tls-client") {
            hasClient_ = hasClient_ || name == "client";
        } else if (name == "dev") {
            hasDev_ = true;
        } else if (name == "auth-user-pass") {
            result_.wantsCredentials = true;
        } else if (name == "explicit-exit-notify" && !words.empty() && std::stol(words[0]) > 2) {
            words[0] = "2"; // each notification delays the end of the session by a second
        }
        if (rule->second.keep == Keep::Drop) {
            noteDropped(name);
            return;
        }
        std::string line = name;
        for (auto const& word : words) {
            line += ' ' + ProfileTokenizer::quote(word);
        }
        // The program refuses longer lines and would only fail once the session starts.
        if (line.size() >= programLineLimit) {
            fail(name);
            return;
        }
        out += line + '\n';
    }

    void openBlock(std::string const& name, bool closing)
    {
        if (closing || (name != "connection" && inlineBlocks.count(name) == 0)) {
            fail(name);
            return;
        }
        block_ = name;
        blockText_.clear();
        // A connection block starts from the port and protocol set so far.
        blockDefaults_ = profileDefaults_;
        blockRemotes_.clear();
    }

    void continueBlock(std::string const& text)
    {
        std::string name;
        bool closing = false;
        if (isBlockTag(text, name, closing)) {
            if (!closing || name != block_) {
                fail(block_); // nested or mismatched
                return;
            }
            closeBlock();
            return;
        }
        if (block_ == "connection") {
            directive(text, blockText_, true);
            return;
        }
        // Written trimmed, so the program reads each line exactly as it was checked here.
        if (!isBlockContent(text) || text.size() >= programLineLimit) {
            fail(block_);
            return;
        }
        blockText_ += text + '\n';
    }

    void closeBlock()
    {
        std::string const name = block_;
        block_.clear();
        if (name == "connection") {
            appendRemotes(blockRemotes_, blockDefaults_);
        }
        if (name == "key" && blockText_.find("ENCRYPTED") != std::string::npos) {
            fail("key"); // no pass phrase can be given to the session
            return;
        }
        if (disableClientCert_ && (name == "cert" || name == "key")) {
            return;
        }
        body_ += "<" + name + ">\n" + blockText_ + "</" + name + ">\n";
    }

    void appendRemotes(std::vector<ProfileRemote> const& remotes, ProfileRemote const& defaults)
    {
        for (auto remote : remotes) {
            remote.port = remote.port.empty() ? defaults.port : remote.port;
            remote.protocol = remote.protocol.empty() ? defaults.protocol : remote.protocol;
            result_.remotes.push_back(remote);
        }
    }

    bool disableClientCert_;
    ValidatedProfile result_;
    std::string body_;
    std::string block_;
    std::string blockText_;
    // Only port and protocol are used: what a remote without its own takes.
    ProfileRemote profileDefaults_ { "", "1194", "udp" };
    ProfileRemote blockDefaults_;
    std::vector<ProfileRemote> looseRemotes_;
    std::vector<ProfileRemote> blockRemotes_;
    bool hasRemote_ = false;
    bool hasClient_ = false;
    bool hasDev_ = false;
};

} // namespace

ValidatedProfile ProfileValidator::validate(std::string const& mergedProfile, bool disableClientCert)
{
    return Checker(disableClientCert).run(mergedProfile);
}

} // namespace lumatrel::engine
