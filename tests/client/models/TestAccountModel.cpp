// The signed-in account: the kind chosen by its stored word and the nested stored form.
#include "ModelTestSupport.h"

#include <QVariantList>
#include <QVariantMap>

namespace {

// Collapses the result of deserialize into a single value, so each table row can be checked with
// one EXPECT_EQ. Refused stands for std::nullopt.
enum class Kind
{
    Refused,
    Free,
    LoginBasic,
    Online,
};

// Checks the free and login-basic alternatives in turn and treats anything else held in the
// variant as Online. A new alternative added to the variant would be reported as Online here.
Kind kindOf(std::optional<AccountModel> const& account)
{
    if (!account) {
        return Kind::Refused;
    }
    if (std::holds_alternative<AccountFreeModel>(account->account)) {
        return Kind::Free;
    }
    if (std::holds_alternative<AccountLoginBasicModel>(account->account)) {
        return Kind::LoginBasic;
    }
    return Kind::Online;
}

QVariantMap const emailSignIn { { "email", "user@example.org" }, { "password", "secret" } };
QVariantMap const onlineAccountMap { { "type", "email" }, { "account", emailSignIn } };

} // namespace

// The word under "account_type" chooses which parser reads the nested "account" value, and the
// word must match exactly, letter case included. "free" accepts a map with any content but refuses
// a missing or non-map value. A valid online map stored under the "login" word is refused because
// the login-basic parser does not accept it.
TEST(AccountModel, StoredKindWordChoosesTheKind)
{
    struct Case
    {
        char const* description;
        QVariantMap stored;
        Kind kind;
    };
    Case const cases[] = {
        { "free, empty map", { { "account_type", "free" }, { "account", QVariantMap() } }, Kind::Free },
        { "free, any map", { { "account_type", "free" }, { "account", QVariantMap { { "login", "x" } } } },
            Kind::Free },
        { "free, no account", { { "account_type", "free" } }, Kind::Refused },
        { "free, text account", { { "account_type", "free" }, { "account", "x" } }, Kind::Refused },
        { "free, list account", { { "account_type", "free" }, { "account", QVariantList() } }, Kind::Refused },
        { "login, both fields",
            { { "account_type", "login" }, { "account", QVariantMap { { "login", "l" }, { "password", "p" } } } },
            Kind::LoginBasic },
        { "login, empty password",
            { { "account_type", "login" }, { "account", QVariantMap { { "login", "l" }, { "password", "" } } } },
            Kind::Refused },
        { "online", { { "account_type", "online" }, { "account", onlineAccountMap } }, Kind::Online },
        { "online without sign-in kind",
            { { "account_type", "online" }, { "account", QVariantMap { { "account", emailSignIn } } } },
            Kind::Refused },
        { "online map under the login word", { { "account_type", "login" }, { "account", onlineAccountMap } },
            Kind::Refused },
        { "word in another letter case", { { "account_type", "Free" }, { "account", QVariantMap() } }, Kind::Refused },
        { "no word", { { "account", QVariantMap() } }, Kind::Refused },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(kindOf(AccountModel::deserialize(row.stored)), row.kind);
    }
    // A top-level value that is not a map is refused, even plain text holding a valid kind word.
    EXPECT_EQ(kindOf(AccountModel::deserialize(QVariant())), Kind::Refused);
    EXPECT_EQ(kindOf(AccountModel::deserialize(QString("free"))), Kind::Refused);
}

// serialize writes two keys: the kind word under "account_type" and that kind's own map under
// "account". A free account writes an empty map. Each row also checks that its stored form reads
// back as an equal account.
TEST(AccountModel, StoredFormNestsEachKindsOwnMap)
{
    QVariantMap const loginMap { { "login", "l" }, { "password", "p" } };
    struct Case
    {
        char const* description;
        AccountModel account;
        QVariantMap stored;
    };
    Case const cases[] = {
        { "free", *AccountModel::create(AccountFreeModel()),
            { { "account_type", "free" }, { "account", QVariantMap() } } },
        { "login-basic", *AccountModel::create(*AccountLoginBasicModel::create("l", "p")),
            { { "account_type", "login" }, { "account", loginMap } } },
        { "online", *AccountModel::create(*AccountOnlineModel::deserialize(onlineAccountMap)),
            { { "account_type", "online" }, { "account", onlineAccountMap } } },
    };
    for (auto const& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(row.account.serialize().toMap(), row.stored);
        expectRoundTrip(row.account);
    }
    // Login-basic create refuses an empty login or an empty password, just as reading does in the
    // table above.
    EXPECT_FALSE(AccountLoginBasicModel::create("", "p"));
    EXPECT_FALSE(AccountLoginBasicModel::create("l", ""));
}

// Accounts of different kinds are never equal. Within login-basic, a password that differs only in
// letter case ("p" against "P") already makes the accounts unequal. The online case checks that a
// serialize and deserialize round trip keeps equality.
TEST(AccountModel, EqualityNeedsTheSameKind)
{
    auto const freeAccount = *AccountModel::create(AccountFreeModel());
    auto const loginAccount = *AccountModel::create(*AccountLoginBasicModel::create("l", "p"));
    auto const online = *AccountModel::create(*AccountOnlineModel::deserialize(onlineAccountMap));

    EXPECT_TRUE(freeAccount == *AccountModel::create(*AccountFreeModel::create()));
    EXPECT_TRUE(freeAccount != loginAccount);
    EXPECT_TRUE(freeAccount != online);
    EXPECT_TRUE(loginAccount != *AccountModel::create(*AccountLoginBasicModel::create("l", "P")));
    EXPECT_TRUE(online == *AccountModel::deserialize(online.serialize()));
}
