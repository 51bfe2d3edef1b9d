// The connect record of a configuration and an account, through the public factory only: which
// credentials each account kind and flag combination chooses, and how the profile text is rebuilt.
#include "OpenVPNConfigurationModel.h"
#include "models/AccountModel.h"
#include "models/ConfigurationModel.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using OptionalText = std::optional<std::string>;

// The profile has no blanks, CR bytes or empty lines, so rebuilding it leaves it as it is. That is
// why the expected text below can append the blocks straight after it, and why a record with
// nothing to embed gets it back unchanged.
std::string const baseProfile = "client\nremote vpn.example.invalid 1194\n";

// Every value says where it came from, so a wrong choice shows in the failure.
ConfigurationOpenVPNModel profilePart(ConfigurationOpenVPNFlags flags, std::string const& profile = baseProfile,
    OptionalText ca = std::nullopt, OptionalText certificate = std::string("PROFILE-CERT"),
    OptionalText key = std::string("PROFILE-KEY"), OptionalText username = std::string("profile-user"),
    OptionalText password = std::string("profile-pass"))
{
    // The certificate authority defaults to absent, so no CredentialChoice row ever expects a <ca>
    // block. The arguments go in the order profile, CA, certificate, key, username, password,
    // flags.
    return ConfigurationOpenVPNModel(profile, ca, certificate, key, username, password, flags);
}

ConfigurationModel configuration(ConfigurationFlags flags, ConfigurationModel::Protocol const& protocol)
{
    // The uid and name are checked against every record the factory builds.
    // RefusesIKEv2AndIncompleteRecords shows that clearing the name alone makes creation fail.
    return ConfigurationModel("cfg-1", "Amsterdam", "NL", flags, {}, protocol);
}

AccountModel freeAccount()
{
    return AccountModel(AccountFreeModel());
}

// Without the record an online account has nothing to give for an 'R' item, and expectedText then
// expects that item to be absent.
std::optional<AccountOpenVPNModel> accountRecord(bool present)
{
    if (!present) {
        return std::nullopt;
    }
    // The "record-" and "RECORD-" prefixes set these values apart from the profile's and the
    // sign-in's, so a failure shows which source was taken.
    return AccountOpenVPNModel(
        std::string("record-user"), std::string("record-pass"), std::string("RECORD-CERT"), std::string("RECORD-KEY"));
}

// Free and LoginBasic build their own account models. The other four are online sign-ins, and only
// those carry the OpenVPN record.
enum class Kind
{
    Free,
    LoginBasic,
    Email,
    Username,
    Apple,
    Google,
};

// This is used only to print a row when a test fails.
char const* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Free:
        return "Free";
    case Kind::LoginBasic:
        return "LoginBasic";
    case Kind::Email:
        return "Email";
    case Kind::Username:
        return "Username";
    case Kind::Apple:
        return "Apple";
    case Kind::Google:
        return "Google";
    }
    // This is reached only by a value outside the enumeration, since every enumerator returns
    // inside the switch.
    return "";
}

// withRecord matters only for the four online kinds. Free and LoginBasic ignore it, so their rows
// in the table use false.
AccountModel account(Kind kind, bool withRecord)
{
    auto online = [&](AccountOnlineModel::Interactive const& signIn) {
        // The lambda captures withRecord by reference, so each online kind gets the record, or
        // nullopt, as the caller chose.
        return AccountModel(AccountOnlineModel(signIn, std::nullopt, accountRecord(withRecord), std::nullopt));
    };
    switch (kind) {
    case Kind::Free:
        return freeAccount();
    case Kind::LoginBasic:
        return AccountModel(AccountLoginBasicModel("basic-login", "basic-pass"));
    case Kind::Email:
        return online(AccountEmailInteractiveModel("mail@example.invalid", "mail-pass"));
    case Kind::Username:
        // Its e-mail address must never stand in for the user name.
        return online(AccountUsernameInteractiveModel("user-name", std::string("other@example.invalid"), "user-pass"));
    case Kind::Apple:
        return online(AccountAppleInteractiveModel("apple-id", "Apple Name", "apple-token"));
    case Kind::Google:
        return online(AccountGoogleInteractiveModel("Google Name", "google-token", "google-refresh"));
    }
    // This is reached only for a Kind value outside the enumeration.
    return freeAccount();
}

// The sign-in's login name and password, where the kind has them.
OptionalText login(Kind kind)
{
    // These values must match the strings passed to the models in account(). For Username this is
    // the user name, not the e-mail address that account() also passes. Free, Apple and Google
    // give nullopt, so an 'L' source for them expects absence.
    switch (kind) {
    case Kind::LoginBasic:
        return std::string("basic-login");
    case Kind::Email:
        return std::string("mail@example.invalid");
    case Kind::Username:
        return std::string("user-name");
    default:
        return std::nullopt;
    }
}

// This mirrors login() and must also stay in step with account().
OptionalText loginPassword(Kind kind)
{
    switch (kind) {
    case Kind::LoginBasic:
        return std::string("basic-pass");
    case Kind::Email:
        return std::string("mail-pass");
    case Kind::Username:
        return std::string("user-pass");
    default:
        return std::nullopt;
    }
}

// Flag combinations: the configuration's Include bits and the OpenVPN part's account bits.
constexpr ConfigurationFlags none = ConfigurationFlags::None;
constexpr ConfigurationFlags clientBoth
    = ConfigurationFlags::IncludeClientUsername | ConfigurationFlags::IncludeClientPassword;
constexpr ConfigurationFlags clientUser = ConfigurationFlags::IncludeClientUsername;
constexpr ConfigurationFlags clientPass = ConfigurationFlags::IncludeClientPassword;
constexpr ConfigurationOpenVPNFlags noAccount = ConfigurationOpenVPNFlags::None;
constexpr ConfigurationOpenVPNFlags accountUserPass
    = ConfigurationOpenVPNFlags::IncludeAccountUsername | ConfigurationOpenVPNFlags::IncludeAccountPassword;
constexpr ConfigurationOpenVPNFlags accountCertKey
    = ConfigurationOpenVPNFlags::IncludeAccountClientCertificate | ConfigurationOpenVPNFlags::IncludeAccountClientKey;
// All four account bits are set. With a record present, every item comes from the record ("RRRR");
// without one, every item is absent ("----").
constexpr ConfigurationOpenVPNFlags accountAll = accountUserPass | accountCertKey;
constexpr ConfigurationOpenVPNFlags accountPass = ConfigurationOpenVPNFlags::IncludeAccountPassword;
// These mixed sets check that each item follows its own bit. For example, with the e-mail kind,
// clientPass and a record, the username and certificate come from the record while the password
// comes from the sign-in and the key from the profile ("RLRP").
constexpr ConfigurationOpenVPNFlags accountUserCert
    = ConfigurationOpenVPNFlags::IncludeAccountUsername | ConfigurationOpenVPNFlags::IncludeAccountClientCertificate;

// Where each of username, password, certificate and key must come from: P the profile, L the sign-in's
// login name or password, R the account's OpenVPN record, - nowhere (absent).
struct CredentialCase
{
    // Only the online kinds can supply 'R' values, and only when withRecord is true.
    Kind kind;
    ConfigurationFlags flags;
    ConfigurationOpenVPNFlags openvpnFlags;
    bool withRecord;
    // Exactly four letters are allowed, one each for the username, password, certificate and key,
    // in that order; the test asserts the length.
    char const* sources;
};

// Google Test prints a failing row through this operator. The flags are printed as integers
// because the enums are scoped.
std::ostream& operator<<(std::ostream& stream, CredentialCase const& row)
{
    return stream << kindName(row.kind) << " flags=" << static_cast<int>(row.flags)
                  << " openvpn=" << static_cast<int>(row.openvpnFlags) << " record=" << row.withRecord
                  << " expect=" << row.sources;
}

class CredentialChoice : public ::testing::TestWithParam<CredentialCase>
{
};

// Maps one letter of a row to the value the record must hold. 'R' without the record gives nullopt
// rather than falling back, and '-' or any other letter gives nullopt. Certificate and key callers
// pass nullopt as the login value, so an 'L' there would mean absent.
OptionalText expectedText(
    char source, OptionalText const& profile, OptionalText const& login, OptionalText const& record, bool withRecord)
{
    switch (source) {
    case 'P':
        return profile;
    case 'L':
        return login;
    case 'R':
        return withRecord ? record : std::nullopt;
    default:
        return std::nullopt;
    }
}

TEST_P(CredentialChoice, TakesEachItemFromTheSourceTheFlagsChoose)
{
    CredentialCase const& row = GetParam();
    std::string const sources = row.sources;
    // The sources are indexed from 0 to 3 below, so a mistyped row fails here instead of reading
    // past the string.
    ASSERT_EQ(sources.size(), 4u);

    // The configuration's Include bits and the OpenVPN part's account bits both come from the row;
    // only the public factory is used.
    auto const record = OpenVPNConfigurationModel::create(
        configuration(row.flags, profilePart(row.openvpnFlags)), account(row.kind, row.withRecord));
    // An assertion rather than an expectation, because the record is dereferenced on the following
    // lines.
    ASSERT_TRUE(record);

    EXPECT_EQ(record->uid, "cfg-1");
    EXPECT_EQ(record->name, "Amsterdam");
    EXPECT_EQ(record->username,
        expectedText(
            sources[0], std::string("profile-user"), login(row.kind), std::string("record-user"), row.withRecord));
    EXPECT_EQ(record->password,
        expectedText(sources[1], std::string("profile-pass"), loginPassword(row.kind), std::string("record-pass"),
            row.withRecord));

    OptionalText const certificate = expectedText(
        sources[2], std::string("PROFILE-CERT"), std::nullopt, std::string("RECORD-CERT"), row.withRecord);
    OptionalText const key
        = expectedText(sources[3], std::string("PROFILE-KEY"), std::nullopt, std::string("RECORD-KEY"), row.withRecord);
    // The cert block comes before the key block, each as "<tag>\ncontent\n</tag>\n", and an absent
    // item adds no block. For example, an Email row with accountCertKey and a record ("PPRR")
    // expects baseProfile + "<cert>\nRECORD-CERT\n</cert>\n<key>\nRECORD-KEY\n</key>\n". The same
    // row without the record ("PP--") expects baseProfile alone.
    std::string expectedProfile = baseProfile;
    if (certificate) {
        expectedProfile += "<cert>\n" + *certificate + "\n</cert>\n";
    }
    if (key) {
        expectedProfile += "<key>\n" + *key + "\n</key>\n";
    }
    EXPECT_EQ(record->configuration, expectedProfile);
}

// R in a row without the record means absent: the profile's value is never the fall-back.
INSTANTIATE_TEST_SUITE_P(Table, CredentialChoice,
    ::testing::Values(
        // Free accounts use the profile whatever the flags say.
        CredentialCase { Kind::Free, none, noAccount, false, "PPPP" },
        CredentialCase { Kind::Free, clientBoth, noAccount, false, "PPPP" },
        CredentialCase { Kind::Free, none, accountAll, false, "PPPP" },
        CredentialCase { Kind::Free, clientBoth, accountAll, false, "PPPP" },
        // Login-basic accounts: only the configuration's Include bits count.
        CredentialCase { Kind::LoginBasic, none, noAccount, false, "PPPP" },
        CredentialCase { Kind::LoginBasic, clientBoth, noAccount, false, "LLPP" },
        CredentialCase { Kind::LoginBasic, clientUser, noAccount, false, "LPPP" },
        CredentialCase { Kind::LoginBasic, clientPass, noAccount, false, "PLPP" },
        CredentialCase { Kind::LoginBasic, none, accountAll, false, "PPPP" },
        CredentialCase { Kind::LoginBasic, clientBoth, accountAll, false, "LLPP" },
        // E-mail and user-name sign-ins, with and without the account's record.
        CredentialCase { Kind::Email, none, noAccount, true, "PPPP" },
        CredentialCase { Kind::Email, clientBoth, noAccount, true, "LLPP" },
        CredentialCase { Kind::Email, clientUser, noAccount, false, "LPPP" },
        CredentialCase { Kind::Email, none, accountUserPass, true, "RRPP" },
        CredentialCase { Kind::Email, none, accountUserPass, false, "--PP" },
        CredentialCase { Kind::Email, clientBoth, accountUserPass, true, "RRPP" },
        CredentialCase { Kind::Email, clientBoth, accountUserPass, false, "--PP" },
        CredentialCase { Kind::Email, none, accountCertKey, true, "PPRR" },
        CredentialCase { Kind::Email, none, accountCertKey, false, "PP--" },
        CredentialCase { Kind::Email, clientUser, accountPass, true, "LRPP" },
        CredentialCase { Kind::Email, clientPass, accountUserCert, true, "RLRP" },
        CredentialCase { Kind::Email, clientPass, accountUserCert, false, "-L-P" },
        CredentialCase { Kind::Email, clientBoth, accountAll, true, "RRRR" },
        CredentialCase { Kind::Email, clientBoth, accountAll, false, "----" },
        CredentialCase { Kind::Username, none, noAccount, true, "PPPP" },
        CredentialCase { Kind::Username, clientBoth, noAccount, true, "LLPP" },
        CredentialCase { Kind::Username, clientBoth, noAccount, false, "LLPP" },
        CredentialCase { Kind::Username, clientUser, accountPass, false, "L-PP" },
        CredentialCase { Kind::Username, clientBoth, accountUserPass, true, "RRPP" },
        CredentialCase { Kind::Username, none, accountCertKey, true, "PPRR" },
        CredentialCase { Kind::Username, clientBoth, accountAll, false, "----" },
        // Token sign-ins have no login name or password: an Include bit gives nothing.
        CredentialCase { Kind::Apple, none, noAccount, true, "PPPP" },
        CredentialCase { Kind::Apple, clientBoth, noAccount, true, "--PP" },
        CredentialCase { Kind::Apple, clientUser, noAccount, false, "-PPP" },
        CredentialCase { Kind::Apple, clientPass, noAccount, false, "P-PP" },
        CredentialCase { Kind::Apple, clientBoth, accountUserPass, true, "RRPP" },
        CredentialCase { Kind::Apple, none, accountCertKey, false, "PP--" },
        CredentialCase { Kind::Apple, clientBoth, accountAll, true, "RRRR" },
        CredentialCase { Kind::Google, none, noAccount, false, "PPPP" },
        CredentialCase { Kind::Google, clientBoth, noAccount, true, "--PP" },
        CredentialCase { Kind::Google, clientUser, accountPass, true, "-RPP" },
        CredentialCase { Kind::Google, none, accountUserCert, false, "-P-P" },
        CredentialCase { Kind::Google, clientBoth, accountAll, false, "----" }));

// The profile text: what one or more embedding steps make of it.
struct TextCase
{
    // This becomes the generated test name, so it may hold only letters, digits and underscores.
    char const* name;
    std::string profile;
    OptionalText ca;
    OptionalText certificate;
    OptionalText key;
    // This is the entire configuration text the record must hold, compared byte for byte.
    std::string expected;
};

// Printing only the name keeps Google Test from dumping the raw profile bytes, which include CR
// and control characters.
void PrintTo(TextCase const& row, std::ostream* stream)
{
    *stream << row.name;
}

class ProfileText : public ::testing::TestWithParam<TextCase>
{
};

// A free account with no account bits and no profile username or password means that only the
// row's CA, certificate and key can change the text.
TEST_P(ProfileText, EmbedsTheBlocksAtTheEnd)
{
    TextCase const& row = GetParam();
    auto const record = OpenVPNConfigurationModel::create(
        configuration(
            none, profilePart(noAccount, row.profile, row.ca, row.certificate, row.key, std::nullopt, std::nullopt)),
        freeAccount());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->configuration, row.expected);
}

// Taken together, the rows show the rules. When something is embedded, every line is trimmed,
// empty lines are dropped, and the first exact lower-case "<ca>", "<cert>" or "<key>" line is
// removed along with everything up to its closing line, or to the end if there is none. The new
// block is then appended. For example, "client\n<ca>\nOLD\nproto udp\n" with NEW gives
// "client\n<ca>\nNEW\n</ca>\n", losing "proto udp".
INSTANTIATE_TEST_SUITE_P(Table, ProfileText,
    ::testing::Values(
        TextCase { "CrLfBlanksAndEmptyLines", " client \r\n\r\n\tdev tun\r\n   \r\nproto udp  \r\n", std::string("CA"),
            std::nullopt, std::nullopt, "client\ndev tun\nproto udp\n<ca>\nCA\n</ca>\n" },
        TextCase { "OldBlockBetweenOtherLinesIsReplaced", "client\n<ca>\nOLD\nOLDER\n</ca>\nproto udp\n",
            std::string("NEW"), std::nullopt, std::nullopt, "client\nproto udp\n<ca>\nNEW\n</ca>\n" },
        TextCase { "OpeningLineWithoutClosingLineCutsToTheEnd", "client\n<ca>\nOLD\nproto udp\n", std::string("NEW"),
            std::nullopt, std::nullopt, "client\n<ca>\nNEW\n</ca>\n" },
        TextCase { "EmptyProfileWithCa", "", std::string("CA"), std::nullopt, std::nullopt, "<ca>\nCA\n</ca>\n" },
        TextCase {
            "NoLineFeedAtAll", "client", std::string("CA"), std::nullopt, std::nullopt, "client\n<ca>\nCA\n</ca>\n" },
        TextCase { "NothingEmbeddedLeavesTheTextByteForByte", " client \r\n\r\n\tdev tun\r\n   \r\n<CA>\nx",
            std::nullopt, std::nullopt, std::nullopt, " client \r\n\r\n\tdev tun\r\n   \r\n<CA>\nx" },
        TextCase { "UpperCaseOrTrailingTextIsNoOpeningLine", "<CA>\nA\n</CA>\n<ca> x\nB\n</ca>\n", std::string("CA"),
            std::nullopt, std::nullopt, "<CA>\nA\n</CA>\n<ca> x\nB\n</ca>\n<ca>\nCA\n</ca>\n" },
        TextCase { "OpeningLineWithBlanksCounts", "client\n  <ca> \t\nOLD\n </ca>\nproto udp\n", std::string("CA"),
            std::nullopt, std::nullopt, "client\nproto udp\n<ca>\nCA\n</ca>\n" },
        TextCase { "OnlyTheFirstBlockIsRemoved", "<ca>\nONE\n</ca>\nclient\n<ca>\nTWO\n</ca>\n", std::string("CA"),
            std::nullopt, std::nullopt, "client\n<ca>\nTWO\n</ca>\n<ca>\nCA\n</ca>\n" },
        TextCase { "ClosingLineBeforeTheOpeningLineIsIgnored", "</ca>\nclient\n<ca>\nOLD\n</ca>\nproto udp\n",
            std::string("CA"), std::nullopt, std::nullopt, "</ca>\nclient\nproto udp\n<ca>\nCA\n</ca>\n" },
        TextCase { "BlocksFollowInTheOrderCaCertKey",
            "<key>\nK0\n</key>\n<cert>\nC0\n</cert>\n<ca>\nA0\n</ca>\nclient\n", std::string("A1"), std::string("C1"),
            std::string("K1"), "client\n<ca>\nA1\n</ca>\n<cert>\nC1\n</cert>\n<key>\nK1\n</key>\n" },
        // Only the last block keeps its content's exact bytes; the earlier ones are trimmed again.
        TextCase { "OnlyTheLastContentKeepsItsBytes", "client\n", std::string(" A1\r\n\r\nA2 \n"), std::string("C1\n"),
            std::string(" K1\r\n\nK2 \n"),
            "client\n<ca>\nA1\nA2\n</ca>\n<cert>\nC1\n</cert>\n<key>\n K1\r\n\nK2 \n\n</key>\n" },
        // Vertical tab and form feed are white space; bytes above 0x7F (here a no-break space) are content.
        TextCase { "ExactlySixWhiteSpaceBytes", "\v\fclient\f\v\n\xC2\xA0remote\xA0\n\xA0\n", std::string("CA"),
            std::nullopt, std::nullopt, "client\n\xC2\xA0remote\xA0\n\xA0\n<ca>\nCA\n</ca>\n" }),
    [](::testing::TestParamInfo<TextCase> const& row) { return std::string(row.param.name); });

// Creation gives no record in three cases: a protocol other than OpenVPN, an empty name, and an
// empty profile with nothing to embed.
TEST(ProfileAssembly, RefusesIKEv2AndIncompleteRecords)
{
    ConfigurationModel const ikev2 = configuration(none,
        ConfigurationIKEv2Model(
            "ikev2.example.invalid", std::nullopt, std::string("u"), std::string("p"), ConfigurationIKEv2Flags {}));
    EXPECT_FALSE(OpenVPNConfigurationModel::create(ikev2, freeAccount()));

    ConfigurationModel noName = configuration(none, profilePart(noAccount));
    // Only the name changes; the profile part is the valid one the CredentialChoice rows use.
    noName.name.clear();
    EXPECT_FALSE(OpenVPNConfigurationModel::create(noName, freeAccount()));

    // Nothing to embed and no profile text: no record.
    ConfigurationModel const empty
        = configuration(none, profilePart(noAccount, "", std::nullopt, std::nullopt, std::nullopt));
    // The profile text is empty and the CA, certificate and key are all absent.
    EXPECT_FALSE(OpenVPNConfigurationModel::create(empty, freeAccount()));
}

// A free account takes its credentials from the profile, so the profile's empty username and
// password are the values under test. They come back absent rather than as empty strings.
TEST(ProfileAssembly, EmptyCredentialsBecomeAbsent)
{
    ConfigurationModel const empties = configuration(none,
        profilePart(noAccount, baseProfile, std::nullopt, std::nullopt, std::nullopt, std::string(), std::string()));
    auto const record = OpenVPNConfigurationModel::create(empties, freeAccount());
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->username);
    EXPECT_FALSE(record->password);
    // Nothing is embedded, so the profile text comes back unchanged.
    EXPECT_EQ(record->configuration, baseProfile);
}

} // namespace
