// The merge limits and the refusal of every directive that names a file.
#include "ProfileMerge.h"
#include "ProfileMergeError.h"

#include <gtest/gtest.h>

using namespace lumatrel::engine;

namespace {

struct Case
{
    std::string title;
    std::string profile;
    bool accepted;
};

class Merge : public ::testing::TestWithParam<Case>
{
};

TEST_P(Merge, acceptsOrRefuses)
{
    Case const& c = GetParam();
    if (c.accepted) {
        EXPECT_EQ(ProfileMerge::merge(c.profile), c.profile);
    } else {
        EXPECT_THROW(ProfileMerge::merge(c.profile), ProfileMergeError);
    }
}

std::string line(std::size_t bytes)
{
    return std::string(bytes, 'a');
}

INSTANTIATE_TEST_SUITE_P(Profiles, Merge,
    ::testing::Values(Case { "line_of_511_bytes_and_line_feed", line(511) + "\n", true },
        Case { "line_of_512_bytes_and_line_feed", line(512) + "\n", false },
        Case { "last_line_of_512_bytes_without_line_feed", "client\n" + line(512), true },
        Case { "last_line_of_513_bytes_without_line_feed", "client\n" + line(513), false },
        Case { "long_line_in_the_middle", "client\n" + line(600) + "\nremote a 1\n", false },
        Case { "profile_of_262144_bytes", std::string(262144, '\n'), true },
        Case { "profile_of_262145_bytes", std::string(262145, '\n'), false },
        Case { "inline_blocks", "<ca>\nPEM\n</ca>\n<tls-crypt>\nKEY\n</tls-crypt>\nauth-user-pass\n", true },
        Case { "ca_file", "ca ca.crt\n", false }, Case { "cert_file", "cert /etc/client.crt\n", false },
        Case { "key_file", "  key \"client.key\"\n", false }, Case { "extra_certs_file", "extra-certs x.pem\n", false },
        Case { "tls_auth_file", "tls-auth ta.key 1\n", false }, Case { "tls_crypt_file", "tls-crypt tc.key\n", false },
        Case { "tls_crypt_v2_file", "tls-crypt-v2 v2.key\n", false },
        Case { "crl_verify_file", "crl-verify crl.pem\n", false }, Case { "dh_file", "dh dh.pem\n", false },
        Case { "pkcs12_file", "pkcs12 client.p12\n", false }, Case { "secret_file", "secret static.key\n", false },
        Case { "auth_user_pass_file", "auth-user-pass /root/pass.txt\n", false },
        Case { "http_proxy_user_pass_file", "http-proxy-user-pass creds\n", false },
        Case { "askpass_file", "askpass pass.txt\n", false }, Case { "config_file", "config other.ovpn\n", false }));

} // namespace
