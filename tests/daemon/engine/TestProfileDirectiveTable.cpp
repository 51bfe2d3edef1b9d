// The option table, class by class: every option a profile may carry is passed to the program or
// dropped before it, and everything else refuses the profile by its name.
#include "ProfileDirectiveTable.h"
#include "ProfileValidator.h"

#include <gtest/gtest.h>
#include <map>

using namespace lumatrel::engine;

namespace {

// Checks, row by row of ProfileDirectiveTable::all(), that ProfileValidator::validate treats each
// option by its class. Pass rows stay in the output profile, Drop rows vanish and are listed in
// droppedDirectives, and Refuse rows make the profile invalid with the option's name as
// offendingDirective. Every test appends option lines to base, a minimal client profile, and
// validates with the second argument false. sampleArguments.at() throws for a passed or dropped
// option that has no sample, so a table row added without one fails its test. The parameterised
// cases cover unknown options, ignore-unknown-option ordering, setenv opt wrapping and connection
// blocks.
std::string const base = "client\ndev tun\nremote vpn.example.test 1194\n";

// Arguments the program takes for each option that is passed or dropped. Every such option of the
// table needs one, so the table and this list cannot drift apart.
std::map<std::string, std::string> const sampleArguments = {
    { "remote", "vpn2.example.test 443 tcp-client" },
    { "proto", "udp6" },
    { "proto-force", "udp" },
    { "port", "1195" },
    { "rport", "1196" },
    { "connect-retry", "2 30" },
    { "connect-retry-max", "3" },
    { "connect-timeout", "10" },
    { "server-poll-timeout", "4" },
    { "resolv-retry", "infinite" },
    { "remote-random", "" },
    { "remote-random-hostname", "" },
    { "nobind", "" },
    { "float", "" },
    { "explicit-exit-notify", "1" },
    { "bind", "" },
    { "local", "192.0.2.1" },
    { "lport", "5000" },
    { "http-proxy", "proxy.example.test 3128 auto" },
    { "http-proxy-option", "AGENT \"Lumatrel client\"" },
    { "socks-proxy", "127.0.0.1 1080" },
    { "http-proxy-retry", "" },
    { "http-proxy-timeout", "5" },
    { "socks-proxy-retry", "" },
    { "client", "" },
    { "tls-client", "" },
    { "pull", "" },
    { "single-session", "" },
    { "tls-exit", "" },
    { "mode", "p2p" },
    { "persist-key", "" },
    { "persist-tun", "" },
    { "persist-local-ip", "" },
    { "persist-remote-ip", "" },
    { "keepalive", "10 60" },
    { "ping", "10" },
    { "ping-restart", "60" },
    { "ping-exit", "120" },
    { "ping-timer-rem", "" },
    { "inactive", "3600 100000" },
    { "session-timeout", "86400" },
    { "hand-window", "60" },
    { "tran-window", "3600" },
    { "tls-timeout", "2" },
    { "reneg-sec", "3600 600" },
    { "reneg-bytes", "1000000" },
    { "reneg-pkts", "10000" },
    { "disable-occ", "" },
    { "compat-mode", "2.4.0" },
    { "auth-user-pass", "" },
    { "auth-nocache", "" },
    { "auth-retry", "interact" },
    { "auth-token", "token" },
    { "auth-token-user", "dXNlcg==" },
    { "push-peer-info", "" },
    { "echo", "some words" },
    { "peer-id", "3" },
    { "key-derivation", "tls-ekm" },
    { "protocol-flags", "cc-exit tls-ekm" },
    { "push-continuation", "1" },
    { "peer-fingerprint", "5E:A1:0C:2F:4B:7D:99:01" },
    { "key-direction", "1" },
    { "cipher", "AES-256-CBC" },
    { "data-ciphers", "AES-256-GCM:AES-128-GCM:?CHACHA20-POLY1305" },
    { "data-ciphers-fallback", "BF-CBC" },
    { "ncp-ciphers", "AES-256-GCM:AES-128-GCM" },
    { "ncp-disable", "" },
    { "auth", "SHA512" },
    { "tls-version-min", "1.2 or-highest" },
    { "tls-version-max", "1.3" },
    { "tls-cipher", "TLS-ECDHE-ECDSA-WITH-AES-256-GCM-SHA384:ECDHE+AESGCM:!aNULL:@SECLEVEL=1" },
    { "tls-ciphersuites", "TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256" },
    { "tls-groups", "X25519:P-256" },
    { "ecdh-curve", "secp384r1" },
    { "tls-cert-profile", "preferred" },
    { "remote-cert-tls", "server" },
    { "remote-cert-ku", "a0 88" },
    { "remote-cert-eku", "\"TLS Web Server Authentication\"" },
    { "ns-cert-type", "server" },
    { "verify-x509-name", "\"C=DE, CN=server\" subject" },
    { "verify-hash", "AB:CD:EF:01 SHA256" },
    { "replay-window", "128 30" },
    { "mute-replay-warnings", "" },
    { "use-prediction-resistance", "" },
    { "x509-track", "CN" },
    { "keying-material-exporter", "EXPORTER-label 16" },
    { "comp-lzo", "no" },
    { "comp-noadapt", "" },
    { "compress", "lz4-v2" },
    { "allow-compression", "asym" },
    { "link-mtu", "1500" },
    { "tun-mtu", "1500" },
    { "tun-mtu-extra", "32" },
    { "fragment", "1300" },
    { "mssfix", "1450 mtu" },
    { "mtu-disc", "yes" },
    { "mtu-test", "" },
    { "sndbuf", "393216" },
    { "rcvbuf", "393216" },
    { "fast-io", "" },
    { "txqueuelen", "1000" },
    { "tcp-nodelay", "" },
    { "socket-flags", "TCP_NODELAY" },
    { "tcp-queue-limit", "64" },
    { "max-packet-size", "1400" },
    { "passtos", "" },
    { "mark", "42" },
    { "bind-dev", "vrf-blue" },
    { "shaper", "100000" },
    { "bcast-buffers", "256" },
    { "dev", "tun3" },
    { "dev-type", "tun" },
    { "lladdr", "00:11:22:33:44:55" },
    { "ifconfig", "10.8.0.2 255.255.255.0" },
    { "ifconfig-ipv6", "fd00::2/64 fd00::1" },
    { "ifconfig-noexec", "" },
    { "ifconfig-nowarn", "" },
    { "topology", "subnet" },
    { "route", "10.0.0.0 255.0.0.0 vpn_gateway 5" },
    { "route-ipv6", "2000::/3" },
    { "route-gateway", "dhcp" },
    { "route-ipv6-gateway", "fd00::1" },
    { "route-metric", "10" },
    { "route-delay", "2 10" },
    { "route-noexec", "" },
    { "route-nopull", "" },
    { "redirect-gateway", "def1 bypass-dhcp ipv6" },
    { "redirect-private", "local" },
    { "allow-recursive-routing", "" },
    { "allow-pull-fqdn", "" },
    { "pull-filter", "ignore \"route-ipv6 \"" },
    { "block-ipv6", "" },
    { "dhcp-option", "DNS 10.8.0.1" },
    { "client-nat", "snat 10.8.0.0 255.255.255.0 192.168.0.0" },
    { "up-delay", "" },
    { "dns", "server 1 address 10.8.0.1" },
    { "tun-ipv6", "" },
    { "max-routes", "1000" },
    { "route-method", "exe" },
    { "tun-max-mtu", "1600" },
    { "block-outside-dns", "" },
    { "register-dns", "" },
    { "dhcp-release", "" },
    { "dhcp-renew", "" },
    { "dhcp-pre-release", "" },
    { "ip-win32", "dynamic 0 86400" },
    { "tap-sleep", "1" },
    { "windows-driver", "wintun" },
    { "allow-nonadmin", "" },
    { "win-sys", "env" },
    { "pause-exit", "" },
    { "service", "exitevent 0" },
    { "cryptoapicert", "\"SUBJ:Peter Smith\"" },
    { "keysize", "256" },
    { "key-method", "2" },
    { "no-iv", "" },
    { "prng", "sha1 16" },
    { "compat-names", "" },
    { "no-name-remapping", "" },
    { "mtu-dynamic", "" },
    { "verb", "4" },
    { "mute", "20" },
    { "errors-to-stderr", "" },
    { "machine-readable-output", "" },
    { "suppress-timestamps", "" },
    { "status-version", "2" },
    { "disable-dco", "" },
    { "script-security", "2" },
    { "nice", "-5" },
    { "remap-usr1", "SIGHUP" },
    { "mlock", "" },
    { "gremlin", "1" },
    { "setenv", "FRIENDLY_NAME \"Example VPN\"" },
    { "setenv-safe", "NAME value" },
    { "ignore-unknown-option", "block-outside-dns register-dns" },
    { "up-restart", "" },
    { "down-pre", "" },
};

// An empty argument string gives the bare name with no trailing space: line("nobind", "") is
// "nobind\n", line("port", "1195") is "port 1195\n".
std::string line(std::string const& name, std::string const& arguments)
{
    return arguments.empty() ? name + "\n" : name + " " + arguments + "\n";
}

// A short PEM-shaped body between <name> and </name>, used for rows that take inline content.
std::string inlineBlock(std::string const& name)
{
    return "<" + name + ">\n-----BEGIN DATA-----\nAB12\n-----END DATA-----\n</" + name + ">\n";
}

TEST(ProfileDirectiveTable, everyPassedOptionReachesTheProgram)
{
    int passed = 0;
    // Rows of every class come through this loop; all but Pass are skipped.
    for (auto const& [name, rule] : ProfileDirectiveTable::all()) {
        if (rule->kind != DirectiveClass::Pass) {
            continue;
        }
        SCOPED_TRACE(name);
        ++passed;
        // Inline rows are written as a block, the rest as one line with the row's sample
        // arguments.
        std::string const text = rule->inlineBlock ? inlineBlock(name) : line(name, sampleArguments.at(name));
        ValidatedProfile const result = ProfileValidator::validate(base + text, false);
        // ASSERT inside the loop ends the whole test at the first failing row, and SCOPED_TRACE
        // names that row.
        ASSERT_TRUE(result.valid) << result.offendingDirective;
        EXPECT_TRUE(result.droppedDirectives.empty());
        // The name must appear at the start of a line, or "<name>" for a block, in the profile the
        // validator writes.
        EXPECT_NE(result.profile.find("\n" + (rule->inlineBlock ? "<" + name + ">" : name)), std::string::npos);
        // Rows marked as allowed in connection blocks must also validate inside <connection>.
        // Inline rows are not tried there.
        if (rule->inConnection && !rule->inlineBlock) {
            EXPECT_TRUE(ProfileValidator::validate(base + "<connection>\n" + text + "</connection>\n", false).valid);
        }
    }
    // The lower bounds on the row counts catch a table that lost most of its rows or a class
    // filter that matches nothing.
    EXPECT_GT(passed, 100);
}

TEST(ProfileDirectiveTable, everyDroppedOptionIsLeftOutAndNamed)
{
    int dropped = 0;
    for (auto const& [name, rule] : ProfileDirectiveTable::all()) {
        if (rule->kind != DirectiveClass::Drop) {
            continue;
        }
        SCOPED_TRACE(name);
        ++dropped;
        ValidatedProfile const result = ProfileValidator::validate(base + line(name, sampleArguments.at(name)), false);
        ASSERT_TRUE(result.valid) << result.offendingDirective;
        EXPECT_EQ(result.droppedDirectives, std::vector<std::string> { name });
        // The output must be exactly base rewritten with quoted arguments: no trace of the dropped
        // line is left.
        EXPECT_EQ(result.profile, "client\ndev \"tun\"\nremote \"vpn.example.test\" \"1194\"\n");
    }
    EXPECT_GT(dropped, 50);
}

// Any local user may send a profile, and the program runs as root: a profile must not mark the
// link's packets (SO_MARK needs CAP_NET_ADMIN, and marks steer policy routing and firewall rules)
// or tie the link to a device of its choosing. Both are left out and named, in every form.
TEST(ProfileDirectiveTable, optionsAnOrdinaryUserCouldNotUseAreDroppedByName)
{
    struct Row
    {
        std::string lines;
        std::string dropped;
    };
    // The bare options and their "setenv opt" wrapped forms are both dropped, always under the
    // inner option's name.
    for (Row const& row : { Row { "mark 42\n", "mark" }, Row { "bind-dev eth0\n", "bind-dev" },
             Row { "setenv opt mark 1\n", "mark" }, Row { "setenv opt bind-dev vrf-blue\n", "bind-dev" } }) {
        SCOPED_TRACE(row.lines);
        ValidatedProfile const result = ProfileValidator::validate(base + row.lines, false);
        ASSERT_TRUE(result.valid) << result.offendingDirective;
        EXPECT_EQ(result.droppedDirectives, std::vector<std::string> { row.dropped });
        EXPECT_EQ(result.profile, "client\ndev \"tun\"\nremote \"vpn.example.test\" \"1194\"\n");
    }
}

TEST(ProfileDirectiveTable, everyRefusedOptionRefusesTheProfileByItsName)
{
    int refused = 0;
    for (auto const& [name, rule] : ProfileDirectiveTable::all()) {
        if (rule->kind != DirectiveClass::Refuse) {
            continue;
        }
        SCOPED_TRACE(name);
        ++refused;
        // A refused option must have no sample, so no option counts as both usable and refused.
        EXPECT_EQ(sampleArguments.count(name), 0u);
        // Five forms: bare, with a path argument, as an inline block, wrapped in "setenv opt", and
        // named by ignore-unknown-option. Each must be refused with the option's own name, not
        // "setenv" or "ignore-unknown-option".
        for (std::string const& text : { line(name, ""), line(name, "/tmp/file"), inlineBlock(name),
                 line("setenv opt " + name, "/tmp/file"), line("ignore-unknown-option " + name, "") }) {
            ValidatedProfile const result = ProfileValidator::validate(base + text, false);
            EXPECT_FALSE(result.valid) << text;
            EXPECT_EQ(result.offendingDirective, name) << text;
        }
    }
    EXPECT_GT(refused, 100);
}

TEST(ProfileDirectiveTable, everyRowGivesItsReason)
{
    for (auto const& [name, rule] : ProfileDirectiveTable::all()) {
        // The reason is turned into a std::string and must be longer than 5 characters.
        EXPECT_GT(std::string(rule->reason).size(), 5u) << name;
    }
}

// Options the program does not know refuse the profile, unless the profile lets the program
// ignore them; wrapped and named options are judged like any other.
struct UnknownCase
{
    std::string title;
    std::string lines;
    // valid is expected exactly when this is empty.
    std::string offending; // empty when accepted
    // Names in the order the validator reports them, compared as a whole.
    std::vector<std::string> dropped;
    // Checked only when non-empty, as a whole line between newlines.
    std::string passedLine; // a line the sanitised profile must hold
};

class UnknownOptions : public ::testing::TestWithParam<UnknownCase>
{
};

// Every case compares offendingDirective, valid and droppedDirectives. Only cases with a
// passedLine also search the output profile.
TEST_P(UnknownOptions, areDroppedOnlyWhereTheProfileAllowsIt)
{
    ValidatedProfile const result = ProfileValidator::validate(base + GetParam().lines, false);
    EXPECT_EQ(result.offendingDirective, GetParam().offending);
    EXPECT_EQ(result.valid, GetParam().offending.empty());
    EXPECT_EQ(result.droppedDirectives, GetParam().dropped);
    if (!GetParam().passedLine.empty()) {
        EXPECT_NE(result.profile.find("\n" + GetParam().passedLine + "\n"), std::string::npos) << result.profile;
    }
}

// ignore-unknown-option covers only the lines after it, and is itself dropped and named. It never
// covers a refused option. Inside setenv opt, unknown and Windows options are dropped, while a
// passed option is written out plainly with a quoted argument. In the last case block-outside-dns
// appears bare and wrapped but is named once, in first-seen order with verb and setenv.
INSTANTIATE_TEST_SUITE_P(Table, UnknownOptions,
    ::testing::Values(UnknownCase { "unknown_option", "future-option 1\n", "future-option", {}, "" },
        UnknownCase { "unknown_option_after_ignore_unknown_option",
            "ignore-unknown-option future-option other-option\nfuture-option 1\n", "",
            { "ignore-unknown-option", "future-option" }, "" },
        UnknownCase { "unknown_option_before_ignore_unknown_option",
            "future-option 1\nignore-unknown-option future-option\n", "future-option", {}, "" },
        UnknownCase {
            "ignore_unknown_option_naming_a_refused_one", "ignore-unknown-option up\nup /bin/sh\n", "up", {}, "" },
        UnknownCase { "wrapped_windows_option", "setenv opt block-outside-dns\n", "", { "block-outside-dns" }, "" },
        UnknownCase { "wrapped_unknown_option", "setenv opt future-option 1\n", "", { "future-option" }, "" },
        UnknownCase { "wrapped_refused_option", "setenv opt up /bin/sh\n", "up", {}, "" },
        UnknownCase { "wrapped_option_with_bad_arguments", "setenv opt tun-mtu lots\n", "tun-mtu", {}, "" },
        UnknownCase {
            "wrapped_passed_option_is_written_plainly", "setenv opt tun-mtu 1400\n", "", {}, "tun-mtu \"1400\"" },
        UnknownCase { "setenv_in_a_connection_block",
            "<connection>\nremote b.test\nsetenv opt tun-mtu 1400\n</connection>\n", "setenv", {}, "" },
        UnknownCase { "option_outside_the_connection_options",
            "<connection>\nremote b.test\nkeepalive 10 60\n</connection>\n", "keepalive", {}, "" },
        UnknownCase { "dropped_option_in_a_connection_block",
            "<connection>\nremote b.test\nlport 5000\n</connection>\n", "", { "lport" }, "" },
        UnknownCase { "server_mode", "mode server\n", "mode", {}, "" },
        UnknownCase { "several_dropped_options_each_named_once",
            "verb 4\nblock-outside-dns\nverb 3\nsetenv opt block-outside-dns\nsetenv FRIENDLY_NAME x\n", "",
            { "verb", "block-outside-dns", "setenv" }, "" }),
    [](auto const& info) { return info.param.title; });

} // namespace
