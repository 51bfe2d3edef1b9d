// The four sign-in records of an online account: validation, stored keys, round trip and equality.
#include "ModelTestSupport.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

// Base stored maps that the cases below vary one key at a time; the expected outputs are built
// from the same constants, so editing a value here changes input and expectation together.
QVariantMap const email { { "email", "user@example.org" }, { "password", "secret" } };
QVariantMap const username { { "username", "user" }, { "email", "user@example.org" }, { "password", "secret" } };
QVariantMap const apple { { "apple_id", "001.abc" }, { "apple_name", "Ann" }, { "apple_id_token", "eyJ.a" } };
QVariantMap const google { { "google_name", "Ann" }, { "google_id_token", "eyJ.g" },
    { "google_refresh_token", "1//r" } };

// Inputs that every record type must refuse: a null variant, a list wrapping an otherwise valid
// map, plain text and a map with no keys. The third element, std::nullopt, marks a case where
// reading must fail. The list is shared so each record type is checked against the same inputs.
std::vector<StoredCase> notMaps()
{
    return { { "invalid variant", QVariant(), std::nullopt }, { "list", QVariantList { email }, std::nullopt },
        { "text", QString("user@example.org"), std::nullopt }, { "empty map", QVariantMap(), std::nullopt } };
}

} // namespace

// Each row gives a description, the stored input and the map expected back, or std::nullopt when
// reading must refuse. A key the record does not know is left out of the written map. Text is kept
// exactly as given, with no trimming and no case folding. An empty value counts as missing, so
// "email" and "password" must both be present and non-empty.
TEST(AccountInteractiveModels, EmailRecordReadsBackOnlyWithBothFields)
{
    checkStoredCases<AccountEmailInteractiveModel>({
        { "complete", email, email },
        { "extra key is ignored", with(email, "apple_name", "x"), email },
        { "no password", without(email, "password"), std::nullopt },
        { "empty password", with(email, "password", ""), std::nullopt },
        { "empty address", with(email, "email", ""), std::nullopt },
        { "kept untrimmed and unfolded", with(email, "email", " User@Example.org "),
            with(email, "email", " User@Example.org ") },
        { "non-ASCII text", with(email, "password", QString::fromUtf8("пароль✓")),
            with(email, "password", QString::fromUtf8("пароль✓")) },
    });
    // The non-map inputs run as a separate call, so a failure there is reported apart from the
    // field rules above.
    checkStoredCases<AccountEmailInteractiveModel>(notMaps());
}

TEST(AccountInteractiveModels, UsernameRecordHasAnOptionalEmail)
{
    // This map is the expected output of two rows, which shows that an empty e-mail and a missing
    // one store the same way: the key is simply left out.
    auto const withoutEmail = without(username, "email");
    checkStoredCases<AccountUsernameInteractiveModel>({
        { "complete", username, username },
        { "no e-mail", withoutEmail, withoutEmail },
        { "empty e-mail is dropped", with(username, "email", ""), withoutEmail },
        { "empty user name", with(username, "username", ""), std::nullopt },
        { "no password", without(username, "password"), std::nullopt },
    });
    checkStoredCases<AccountUsernameInteractiveModel>(notMaps());

    // create follows the same rule as reading: an empty user name refuses the record even when an
    // e-mail is given.
    EXPECT_FALSE(AccountUsernameInteractiveModel::create("", std::string("user@example.org"), "secret"));
    // An empty e-mail string passed to create leaves no e-mail at all, not an empty one, so
    // creating and reading agree.
    auto const created = AccountUsernameInteractiveModel::create("user", std::string(), "secret");
    ASSERT_TRUE(created);
    EXPECT_FALSE(created->email);
}

// Every key in these records is required. A missing key and an empty value are both refused, and
// no field is optional the way the user-name record's e-mail is.
TEST(AccountInteractiveModels, AppleAndGoogleRecordsNeedEveryField)
{
    checkStoredCases<AccountAppleInteractiveModel>({
        { "complete", apple, apple },
        { "no name", without(apple, "apple_name"), std::nullopt },
        { "no identifier", without(apple, "apple_id"), std::nullopt },
        { "empty token", with(apple, "apple_id_token", ""), std::nullopt },
    });
    checkStoredCases<AccountAppleInteractiveModel>(notMaps());

    checkStoredCases<AccountGoogleInteractiveModel>({
        { "complete", google, google },
        { "no refresh token", without(google, "google_refresh_token"), std::nullopt },
        { "empty name", with(google, "google_name", ""), std::nullopt },
        { "empty identity token", with(google, "google_id_token", ""), std::nullopt },
    });
    checkStoredCases<AccountGoogleInteractiveModel>(notMaps());
}

// Records built by create must serialize and read back as equal values, including the user-name
// record both with and without its optional e-mail.
TEST(AccountInteractiveModels, CreatedRecordsRoundTrip)
{
    expectRoundTrip(*AccountEmailInteractiveModel::create("user@example.org", "secret"));
    expectRoundTrip(*AccountUsernameInteractiveModel::create("user", std::nullopt, "secret"));
    expectRoundTrip(*AccountUsernameInteractiveModel::create("user", std::string("u@example.org"), "secret"));
    expectRoundTrip(*AccountAppleInteractiveModel::create("001.abc", "Ann", "eyJ.a"));
    expectRoundTrip(*AccountGoogleInteractiveModel::create("Ann", "eyJ.g", "1//r"));
}

// Comparison is exact: "user@" and "User@" differ by one letter case and are unequal. The optional
// e-mail counts too, since being absent and being present are unequal. In the Google record, a
// different refresh token alone makes the records unequal.
TEST(AccountInteractiveModels, EqualityIsByteExact)
{
    auto const lower = *AccountEmailInteractiveModel::create("user@example.org", "secret");
    auto const upper = *AccountEmailInteractiveModel::create("User@example.org", "secret");
    EXPECT_TRUE(lower != upper);
    EXPECT_FALSE(lower == upper);
    EXPECT_TRUE(lower == *AccountEmailInteractiveModel::create("user@example.org", "secret"));

    auto const noEmail = *AccountUsernameInteractiveModel::create("user", std::nullopt, "secret");
    auto const withEmail = *AccountUsernameInteractiveModel::create("user", std::string("u@example.org"), "secret");
    EXPECT_TRUE(noEmail != withEmail);

    EXPECT_TRUE(*AccountGoogleInteractiveModel::create("Ann", "eyJ.g", "1//r")
        != *AccountGoogleInteractiveModel::create("Ann", "eyJ.g", "1//other"));
}
