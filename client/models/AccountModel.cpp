/*
 * Reads and writes the top-level account as a map of a type word and the chosen kind's own record.
 * On read, the kind is picked by the word; on write, it is picked by the variant's active
 * alternative.
 */
#include "AccountModel.h"

namespace {

// There is one overload per variant alternative, and std::visit in serialize picks the matching
// one, so an alternative without an overload does not compile.
char const* typeWord(AccountFreeModel const&)
{
    return AccountModel::accountTypeFree;
}

char const* typeWord(AccountLoginBasicModel const&)
{
    return AccountModel::accountTypeLogin;
}

char const* typeWord(AccountOnlineModel const&)
{
    return AccountModel::accountTypeOnline;
}

// Hands the record to the kind's deserialize and wraps an accepted result; a refused record makes
// the whole account unreadable.
template<typename Kind> std::optional<AccountModel> readKind(QVariant const& value)
{
    if (auto kind = Kind::deserialize(value)) {
        return AccountModel::create(*kind);
    }
    return std::nullopt;
}

} // namespace

AccountModel::AccountModel(Account const& account)
    : account(account)
{
}

std::optional<AccountModel> AccountModel::create(Account const& account)
{
    return AccountModel(account);
}

std::optional<AccountModel> AccountModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    // A missing type key converts to an empty word, which matches no kind.
    auto const type = map.value(QString::fromUtf8(accountTypeKey)).toString().toUtf8().toStdString();
    auto const kindValue = map.value(QString::fromUtf8(accountKey));
    // The words are compared exactly: a stored word in another letter case names no kind.
    if (type == accountTypeFree) {
        return readKind<AccountFreeModel>(kindValue);
    }
    if (type == accountTypeLogin) {
        return readKind<AccountLoginBasicModel>(kindValue);
    }
    if (type == accountTypeOnline) {
        return readKind<AccountOnlineModel>(kindValue);
    }
    return std::nullopt;
}

QVariant AccountModel::serialize() const
{
    QVariantMap map;
    // For example, a login account writes {"account_type": "login", "account": {...}}, which is
    // the shape deserialize reads back.
    std::visit(
        [&map](auto const& kind) {
            map.insert(QString::fromUtf8(accountTypeKey), QString::fromUtf8(typeWord(kind)));
            map.insert(QString::fromUtf8(accountKey), kind.serialize());
        },
        account);
    return map;
}

bool operator==(AccountModel const& left, AccountModel const& right)
{
    // std::variant equality: different kinds are unequal, and two of the same kind compare with
    // that kind's own operator==.
    return left.account == right.account;
}

bool operator!=(AccountModel const& left, AccountModel const& right)
{
    return !(left == right);
}
