// The allow-list: what a session may run with, and the sanitised profile it gets.
#include "ProfileValidator.h"

#include <gtest/gtest.h>

using namespace lumatrel::engine;

namespace {

std::string const base = "client\ndev tun\nremote vpn.example.test 1194\n";

struct Case
{
    std::string title;
    std::string profile;
    std::string offending; // empty when accepted
};

class AllowList : public ::testing::TestWithParam<Case>
{
};

TEST_P(AllowList, acceptsOrNamesTheOffendingDirective)
{
    ValidatedProfile const result = ProfileValidator::validate(GetParam().profile, false);
    EXPECT_EQ(result.valid, GetParam().offending.empty());
    EXPECT_EQ(result.offendingDirective, GetParam().offending);
}

Case refused(std::string const& line, std::string const& directive)
{
    return { line, base + line + "\n", directive };
}

Case accepted(std::string const& title, std::string const& lines)
{
    return { title, base + lines, "" };
}

INSTANTIATE_TEST_SUITE_P(Directives, AllowList,
    ::testing::Values(refused("up /bin/sh", "up"), refused("down /bin/sh", "down"),
        refused("route-up /tmp/x.sh", "route-up"), refused("tls-verify /tmp/x.sh", "tls-verify"),
        refused("plugin /tmp/evil.so", "plugin"), refused("providers legacy default", "providers"),
        refused("pkcs11-providers /tmp/p.so", "pkcs11-providers"), refused("management 127.0.0.1 7505", "management"),
        refused("log /etc/passwd", "log"), refused("log-append /etc/passwd", "log-append"),
        refused("status /etc/passwd", "status"), refused("writepid /etc/passwd", "writepid"), refused("cd /etc", "cd"),
        refused("config other", "config"), refused("daemon", "daemon"),
        refused("port-share 127.0.0.1 443", "port-share"), refused("server 10.8.0.0 255.255.255.0", "server"),
        refused("mode server", "mode"), refused("secret static.key", "secret"),
        refused("static-challenge \"OTP\" 1", "static-challenge"), refused("auth-user-pass pass.txt", "auth-user-pass"),
        refused("dev tap", "dev"), refused("dev-type tap", "dev-type"), refused("proto tcp-server", "proto"),
        refused("remote host 70000", "remote"), refused("remote host 1194 icmp", "remote"),
        refused("remote -host 1194", "remote"), refused("port 0", "port"),
        refused("http-proxy proxy.test 8080 /root/creds", "http-proxy"),
        refused("socks-proxy proxy.test 1080 /root/creds", "socks-proxy"), refused("setenv opt up /bin/sh", "up"),
        refused("verb 3 extra", "verb"), refused("explicit-exit-notify lots", "explicit-exit-notify"),
        refused("ifconfig /tmp/x 10.0.0.2", "ifconfig"), refused("iproute /tmp/ip", "iproute"),
        refused("learn-address x", "learn-address"), refused("client-connect x", "client-connect"),
        refused("tmp-dir /etc", "tmp-dir"), refused("chroot /", "chroot"), refused("user nobody", "user"),
        refused("remote-cert-tls client", "remote-cert-tls"),
        Case { "line_too_long_for_the_program", base + "verify-x509-name " + std::string(250, 'n') + "\n",
            "verify-x509-name" },
        Case { "block_line_too_long_for_the_program", base + "<ca>\n" + std::string(255, 'A') + "\n</ca>\n", "ca" },
        Case { "profile_without_remote", "client\ndev tun\n", "remote" },
        Case { "inline_credentials", base + "<auth-user-pass>\nuser\npass\n</auth-user-pass>\n", "auth-user-pass" },
        Case { "inline_pkcs12", base + "<pkcs12>\nMIIB\n</pkcs12>\n", "pkcs12" },
        Case { "inline_static_secret", base + "<secret>\nKEY\n</secret>\n", "secret" },
        Case { "encrypted_key", base + "<key>\n-----BEGIN ENCRYPTED PRIVATE KEY-----\nx\n</key>\n", "key" },
        Case { "unterminated_block", base + "<ca>\nPEM\n", "ca" },
        Case { "nested_block", base + "<ca>\n<cert>\nPEM\n</cert>\n</ca>\n", "ca" },
        Case { "stray_closing_tag", base + "</ca>\n", "ca" },
        // The program skips every blank before a closing tag: a block must end for the validator
        // exactly where it ends for the program, so what follows is checked as directives.
        Case { "block_closed_after_a_vertical_tab",
            base + "<ca>\nPEM\n\v</ca>\nplugin /tmp/evil.so\n\v<ca>\nPEM\n</ca>\n", "plugin" },
        Case { "block_closed_after_a_form_feed", base + "<ca>\nPEM\n\f</ca>\nwritepid /root/x\n<ca>\n</ca>\n",
            "writepid" },
        Case { "block_closed_after_blanks", base + "<ca>\nPEM\n \v\t</ca>\nlog-append /tmp/x\n<ca>\n</ca>\n",
            "log-append" },
        Case { "block_closed_with_text_after_the_tag", base + "<ca>\nPEM\n</ca>writepid\n</ca>\n", "ca" },
        Case { "block_line_that_starts_a_tag", base + "<ca>\nPEM\n\v<cert>\n</ca>\n", "ca" },
        Case { "block_line_with_a_control_byte",
            base
                + "<tls-auth>\nAB\x01"
                  "CD\n</tls-auth>\n",
            "tls-auth" },
        Case { "block_line_with_an_inner_vertical_tab", base + "<ca>\nAB\v</ca>\n</ca>\n", "ca" },
        Case { "connection_block_closed_after_a_form_feed",
            "client\n<connection>\nremote a.test\n\f</connection>\nup /bin/sh\n", "up" },
        // Directive lines: the same blanks separate words, and what the program cannot read fails.
        Case { "directive_after_a_vertical_tab", base + "\vplugin /tmp/evil.so\n", "plugin" },
        Case { "directives_joined_by_a_form_feed", base + "nobind\fplugin /tmp/evil.so\n", "nobind" },
        Case { "directives_joined_by_a_carriage_return", base + "nobind\rup /bin/sh\n", "nobind" },
        Case { "word_with_a_bad_backslash", base + "verify-x509-name \\x\n", "verify-x509-name" },
        Case { "word_with_an_open_quote", base + "verify-x509-name \"server\n", "verify-x509-name" },
        Case { "line_of_seventeen_words", base + "redirect-gateway a b c d e f g h i j k l m n o p\n",
            "redirect-gateway" },
        Case { "empty_quoted_directive_name", base + "'' up /bin/sh\n", "profile" },
        Case { "directive_name_in_capitals", base + "UP /bin/sh\n", "profile" },
        // What real profiles carry: a certificate's text dump before its PEM lines, comments in a
        // static key, a byte order mark, a Windows-only option wrapped for older programs.
        Case { "certificate_with_its_text_dump",
            "\xEF\xBB\xBF" + base
                + "<cert>\nCertificate:\n    Data:\n        Version: 3 (0x2)\n        Serial Number:\n"
                  "            7c:1e:0f:aa:3b\n    Signature Algorithm: sha256WithRSAEncryption\n"
                  "        Issuer: C=DE, O=Example (Test), CN=Example CA\n"
                  "        Subject: CN=client, emailAddress=ops@example.test\n"
                  "            X509v3 Key Usage: \n                Digital Signature, Key Agreement\n"
                  "-----BEGIN CERTIFICATE-----\nMIIB+zCCAWSgAwIBAgIUfB4Pqjs=\n-----END CERTIFICATE-----\n</cert>\n"
                  "<tls-auth>\n#\n# 2048 bit OpenVPN static key\n#\n-----BEGIN OpenVPN Static key V1-----\n"
                  "0123456789abcdef\n-----END OpenVPN Static key V1-----\n</tls-auth>\n"
                  "setenv opt block-outside-dns\nping-timer-rem\npersist-remote-ip\nroute-method exe\n"
                  "tls-cipher \"TLS-ECDHE-RSA-WITH-AES-256-GCM-SHA384:DEFAULT:!EXP:!LOW:@SECLEVEL=0\"\n",
            "" },
        Case { "comment_with_non_ascii_text", base + "<ca>\n# Zertifikat für Zürich\nPEM\n</ca>\n", "" },
        accepted("blanks_of_every_kind_around_words_and_tags", "\v\fnobind\v\n\f<ca>\f\n\vPEM\f\r\n \v</ca>\v\r\n"),
        accepted("backslash_before_a_comment_sign", "nobind \\# a comment\n"),
        Case { "connection_block_with_a_script",
            "client\n<connection>\nremote a.test 1194\nup /bin/sh\n</connection>\n", "up" },
        // The program finds a block tag in a line's words, not its text: a tag before a comment,
        // quoted or after "--" opens the block, so what follows is its content, never directives.
        Case { "block_tag_before_a_comment_left_open", base + "ignore-unknown-option <ca>\n<ca>\v# comment\n", "ca" },
        Case { "quoted_block_tag_left_open", base + "ignore-unknown-option <ca>\n'<ca>'\nnobind\n", "ca" },
        Case { "block_tag_after_two_dashes_left_open", base + "ignore-unknown-option <ca>\n--<ca>\nnobind\n", "ca" },
        Case { "connection_block_closed_with_text_after_the_tag",
            base + "ignore-unknown-option </connection>x\n<connection>\nremote a.test\n</connection>x\n</connection>\n",
            "connection" },
        Case { "block_tag_inside_a_connection_block",
            base + "ignore-unknown-option <ca>\n<connection>\nremote a.test\n\"<ca>\"\nPEM\n</ca>\n</connection>\n",
            "connection" },
        // The program reads "--name" as "name" and "ignore-unknown-option --name" as naming "name".
        refused("--up /bin/sh", "up"), refused("ignore-unknown-option --up\n--up /bin/sh", "up"),
        Case { "two_dashes_alone", base + "ignore-unknown-option --\n--\n", "--" },
        accepted("option_after_two_dashes", "--nobind\n--setenv opt --future-option\n"),
        // A connection block is read with none of the options the profile lets the program ignore.
        Case { "ignored_option_inside_a_connection_block",
            base + "ignore-unknown-option future-option\n<connection>\nremote a.test\nfuture-option\n</connection>\n",
            "future-option" },
        accepted("typical_provider_profile",
            "proto udp\nnobind\npersist-key\npersist-tun\nresolv-retry infinite\ncipher AES-256-GCM\n"
            "data-ciphers AES-256-GCM:AES-128-GCM:CHACHA20-POLY1305\nauth SHA256\nremote-cert-tls server\n"
            "verify-x509-name server.example.test name\ntls-version-min 1.2\nauth-user-pass\nauth-nocache\n"
            "redirect-gateway def1 bypass-dhcp\ndhcp-option DNS 10.8.0.1\nblock-ipv6\nkey-direction 1\n"
            "keepalive 10 60\nexplicit-exit-notify 1\nsetenv FRIENDLY_NAME \"Example VPN\"\nverb 4\nmute 20\n"
            "# comment\n; another comment\n<ca>\nPEM\n</ca>\n<cert>\nPEM\n</cert>\n<key>\nPEM\n</key>\n"
            "<tls-crypt>\nKEY\n</tls-crypt>\n<tls-auth>\nKEY\n</tls-auth>\n<tls-crypt-v2>\nKEY\n</tls-crypt-v2>\n"
            "<extra-certs>\nPEM\n</extra-certs>\n<crl-verify>\nCRL\n</crl-verify>\n"),
        accepted("routes_and_proxies",
            "route 10.0.0.0 255.0.0.0 net_gateway\nroute-ipv6 2001:db8::/32\npull-filter ignore \"route \"\n"
            "http-proxy proxy.test 8080 auto\nhttp-proxy-option VERSION 1.1\nsocks-proxy proxy.test 1080\n"
            "topology subnet\ncomp-lzo no\ncompress stub-v2\ntun-mtu 1500\nmssfix 1450\n"),
        accepted("connection_blocks",
            "<connection>\nremote b.test 443 tcp-client\nconnect-timeout 10\n</connection>\n"
            "<connection>\nremote c.test 1194 udp\n</connection>\n"),
        accepted("block_line_of_254_bytes", "<ca>\n" + std::string(254, 'A') + "\n</ca>\n"),
        accepted("windows_line_ends", "nobind\r\nauth-user-pass\r\n<ca>\r\nPEM\r\n</ca>\r\n")),
    [](auto const& info) {
        std::string name;
        for (char const c : info.param.title) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(ProfileValidator, namesTheDirectiveButNeverItsValue)
{
    ValidatedProfile const result = ProfileValidator::validate(base + "up \"/bin/sh -c secret-value\"\n", false);
    EXPECT_EQ(result.offendingDirective, "up");
    EXPECT_TRUE(result.profile.empty());
}

TEST(ProfileValidator, writesASanitisedProfile)
{
    ValidatedProfile const result = ProfileValidator::validate(
        "remote \"vpn.example.test\" 1194 # trailing comment\nexplicit-exit-notify 5\nauth-retry interact\n"
        "verb 11\nsetenv FRIENDLY_NAME x\nncp-disable\nauth-user-pass\n<ca>\r\nPEM\r\n</ca>\n<cert>\nC\n</cert>\n"
        "<key>\nK\n</key>\n",
        true);
    ASSERT_TRUE(result.valid);
    EXPECT_TRUE(result.wantsCredentials);
    EXPECT_EQ(result.droppedDirectives, (std::vector<std::string> { "auth-retry", "verb", "setenv", "ncp-disable" }));
    EXPECT_EQ(result.profile,
        "client\ndev \"tun\"\nremote \"vpn.example.test\" \"1194\"\nexplicit-exit-notify \"2\"\nauth-user-pass\n"
        "<ca>\nPEM\n</ca>\n");
}

TEST(ProfileValidator, writesBlockContentTrimmedLineByLine)
{
    ValidatedProfile const result = ProfileValidator::validate(base
            + "<tls-auth>\n# 2048 bit OpenVPN static key\n\v-----BEGIN OpenVPN Static key V1-----\f\r\n"
              " \t0123abcd\n\n-----END OpenVPN Static key V1-----\n\f</tls-auth>\n",
        false);
    ASSERT_TRUE(result.valid) << result.offendingDirective;
    EXPECT_EQ(result.profile.substr(result.profile.find('<')),
        "<tls-auth>\n# 2048 bit OpenVPN static key\n-----BEGIN OpenVPN Static key V1-----\n0123abcd\n\n"
        "-----END OpenVPN Static key V1-----\n</tls-auth>\n");
}

TEST(ProfileValidator, listsTheServersWithThePortAndProtocolEachOneUses)
{
    // Loose remotes take the last port and protocol of the profile; a connection block takes
    // those set before it, then its own.
    ValidatedProfile const result = ProfileValidator::validate("client\ndev tun\nremote a.test\n"
                                                               "<connection>\nremote b.test\n</connection>\n"
                                                               "<connection>\nremote c.test 443\nproto tcp-client\n"
                                                               "</connection>\n"
                                                               "remote 192.0.2.7 1195 tcp4\nport 1300\nproto udp6\n"
                                                               "<connection>\nrport 1400\nremote d.test\n"
                                                               "</connection>\n",
        false);
    ASSERT_TRUE(result.valid);
    std::vector<std::string> remotes;
    for (auto const& remote : result.remotes) {
        remotes.push_back(remote.host + " " + remote.port + " " + remote.protocol);
    }
    EXPECT_EQ(remotes,
        (std::vector<std::string> { "b.test 1194 udp", "c.test 443 tcp-client", "d.test 1400 udp6", "a.test 1300 udp6",
            "192.0.2.7 1195 tcp4" }));
    EXPECT_TRUE(ProfileValidator::validate("remote a.test\nup /bin/sh\n", false).remotes.empty());
}

class BlockTagForms : public ::testing::TestWithParam<std::string>
{
};

// Every form the program reads as the same tag is written as the plain tag.
TEST_P(BlockTagForms, areWrittenAsThePlainTag)
{
    ValidatedProfile const result = ProfileValidator::validate(base + GetParam() + "\nPEM\n</ca>\n", false);
    ASSERT_TRUE(result.valid) << result.offendingDirective;
    EXPECT_EQ(result.profile, "client\ndev \"tun\"\nremote \"vpn.example.test\" \"1194\"\n<ca>\nPEM\n</ca>\n");
}

INSTANTIATE_TEST_SUITE_P(ProfileValidator, BlockTagForms,
    ::testing::Values("<ca>", "\"<ca>\"", "'<ca>'", "--<ca>", "<ca> # the authority", "<ca>\v;", "\f\"<ca>\" \v"));

TEST(ProfileValidator, quotesWordsSoTheProgramReadsExactlyWhatWasChecked)
{
    ValidatedProfile const result
        = ProfileValidator::validate(base + "pull-filter ignore 'dhcp-option \"DNS\" \\x'\n", false);
    ASSERT_TRUE(result.valid);
    EXPECT_NE(result.profile.find("pull-filter \"ignore\" \"dhcp-option \\\"DNS\\\" \\\\x\"\n"), std::string::npos);
}

} // namespace
