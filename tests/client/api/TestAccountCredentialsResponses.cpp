/*
 * Table-driven checks that the OpenVPN and IKEv2 credential readers yield a value only when their
 * member is a JSON object holding at least one non-empty field, and that each field is copied on
 * its own. Every row's JSON goes through QJsonDocument into a QVariant, so the readers get maps
 * and lists. On a mismatch the row's JSON is printed.
 */
#include "api/AccountIKEv2CredentialsResponse.h"
#include "api/AccountOpenVPNCredentialsResponse.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

QVariant reply(char const* json)
{
    return QJsonDocument::fromJson(json).toVariant();
}

using Text = std::optional<std::string>;

} // namespace

TEST(AccountCredentialsResponses, OpenVPNCredentialsComeOnlyFromAnObjectWithUsableText)
{
    struct Case
    {
        char const* reply;
        bool present;
        Text username, password, certificate, key;
    } const cases[] = {
        { R"({})", false, {}, {}, {}, {} },
        { R"({"openvpn": null})", false, {}, {}, {}, {} },
        { R"({"openvpn": ["user"]})", false, {}, {}, {}, {} },
        { R"({"openvpn": "user"})", false, {}, {}, {}, {} },
        { R"({"openvpn": {}})", false, {}, {}, {}, {} },
        { R"({"openvpn": {"username": "", "password": "", "clientcertificate": "", "clientkey": ""}})", false, {}, {},
            {}, {} },
        { R"({"openvpn": {"clientkey": "KEY"}})", true, {}, {}, {}, "KEY" },
        { R"({"openvpn": {"username": "u", "password": "p", "clientcertificate": "C", "clientkey": "", "x": 1}})", true,
            "u", "p", "C", {} },
        { R"({"openvpn": {"username": 17}})", true, "17", {}, {}, {} },
    };
    // Rows cover a missing, null, list, string and empty-object member, and all-empty texts; none
    // of these yields a value. Then one key alone, an unknown extra member with an empty key field
    // left unset, and the number 17 read as the text "17". ASSERT stops at the first presence
    // mismatch, since the field checks would be meaningless after it.
    for (auto const& row : cases) {
        auto const parsed = AccountOpenVPNCredentialsResponse::parse(reply(row.reply));
        ASSERT_EQ(parsed.has_value(), row.present) << row.reply;
        if (parsed) {
            EXPECT_EQ(parsed->username, row.username) << row.reply;
            EXPECT_EQ(parsed->password, row.password) << row.reply;
            EXPECT_EQ(parsed->certificate, row.certificate) << row.reply;
            EXPECT_EQ(parsed->key, row.key) << row.reply;
        }
    }
}

// The last row shows the IKEv2 reader looks only at its own member. The openvpn object inside it
// and the top-level openvpn member change nothing.
TEST(AccountCredentialsResponses, IKEv2CredentialsLikewise)
{
    struct Case
    {
        char const* reply;
        bool present;
        Text username, password;
    } const cases[] = {
        { R"({})", false, {}, {} },
        { R"({"ikev2": null})", false, {}, {} },
        { R"({"ikev2": {"username": ""}})", false, {}, {} },
        { R"({"ikev2": {"password": "secret"}})", true, {}, "secret" },
        { R"({"ikev2": {"username": "u", "password": "p", "openvpn": {}}, "openvpn": {"username": "other"}})", true,
            "u", "p" },
    };
    for (auto const& row : cases) {
        auto const parsed = AccountIKEv2CredentialsResponse::parse(reply(row.reply));
        ASSERT_EQ(parsed.has_value(), row.present) << row.reply;
        if (parsed) {
            EXPECT_EQ(parsed->username, row.username) << row.reply;
            EXPECT_EQ(parsed->password, row.password) << row.reply;
        }
    }
}
