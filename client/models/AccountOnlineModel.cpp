/*
 * Reads and writes an online account: a sign-in record of one of four kinds, chosen by a stored
 * type word, plus optional subscription, OpenVPN and IKEv2 parts. serialize writes the kind's word
 * and record and only the parts that are present. deserialize reads each part on its own and gives
 * up only when the sign-in record fails. The typeWord overloads and the readInteractive dispatch
 * both list the four kinds and must be kept in step.
 */
#include "AccountOnlineModel.h"

namespace {

// Chosen by std::visit in serialize; readInteractive compares against these same constants, so the
// written word is the one that is read back.
char const* typeWord(AccountEmailInteractiveModel const&)
{
    return AccountOnlineModel::accountTypeEmail;
}

char const* typeWord(AccountUsernameInteractiveModel const&)
{
    return AccountOnlineModel::accountTypeUsername;
}

char const* typeWord(AccountAppleInteractiveModel const&)
{
    return AccountOnlineModel::accountTypeApple;
}

char const* typeWord(AccountGoogleInteractiveModel const&)
{
    return AccountOnlineModel::accountTypeGoogle;
}

// The sign-in record under "account", read as the kind that "type" names. A stored word that differs in
// letter case names no kind.
template<typename Interactive> std::optional<AccountOnlineModel::Interactive> readInteractive(QVariant const& value)
{
    // Wraps an accepted record in the Interactive variant; a refused one gives nothing.
    if (auto interactive = Interactive::deserialize(value)) {
        return AccountOnlineModel::Interactive(*interactive);
    }
    return std::nullopt;
}

std::optional<AccountOnlineModel::Interactive> readInteractive(std::string const& type, QVariant const& value)
{
    // This is an exact string match against the four constants. An unknown word, or the empty word
    // that a missing key gives, yields nothing.
    if (type == AccountOnlineModel::accountTypeEmail) {
        return readInteractive<AccountEmailInteractiveModel>(value);
    }
    if (type == AccountOnlineModel::accountTypeUsername) {
        return readInteractive<AccountUsernameInteractiveModel>(value);
    }
    if (type == AccountOnlineModel::accountTypeGoogle) {
        return readInteractive<AccountGoogleInteractiveModel>(value);
    }
    if (type == AccountOnlineModel::accountTypeApple) {
        return readInteractive<AccountAppleInteractiveModel>(value);
    }
    return std::nullopt;
}

} // namespace

AccountOnlineModel::AccountOnlineModel(Interactive const& account,
    std::optional<AccountSubscriptionModel> const& subscription, std::optional<AccountOpenVPNModel> const& openvpn,
    std::optional<AccountIKEv2Model> const& ikev2)
    : account(account)
    , subscription(subscription)
    , openvpn(openvpn)
    , ikev2(ikev2)
{
}

// Never refuses: the sign-in record has already passed its own create, and every other part is
// optional.
std::optional<AccountOnlineModel> AccountOnlineModel::create(Interactive const& account,
    std::optional<AccountSubscriptionModel> const& subscription, std::optional<AccountOpenVPNModel> const& openvpn,
    std::optional<AccountIKEv2Model> const& ikev2)
{
    return AccountOnlineModel(account, subscription, openvpn, ikev2);
}

std::optional<AccountOnlineModel> AccountOnlineModel::deserialize(QVariant const& value)
{
    auto const map = value.toMap();
    // A part that does not read back is dropped; only the sign-in record decides whether the account loads.
    auto const subscription = AccountSubscriptionModel::deserialize(map.value(QString::fromUtf8(subscriptionKey)));
    auto const openvpn = AccountOpenVPNModel::deserialize(map.value(QString::fromUtf8(openvpnKey)));
    auto const ikev2 = AccountIKEv2Model::deserialize(map.value(QString::fromUtf8(ikev2Key)));

    // The type word and sign-in record come from this map's own keys, one level inside the outer
    // account's record.
    auto const type = map.value(QString::fromUtf8(accountTypeKey)).toString().toUtf8().toStdString();
    auto const interactive = readInteractive(type, map.value(QString::fromUtf8(accountKey)));
    if (!interactive) {
        return std::nullopt;
    }
    return create(*interactive, subscription, openvpn, ikev2);
}

QVariant AccountOnlineModel::serialize() const
{
    QVariantMap map;
    std::visit(
        [&map](auto const& interactive) {
            map.insert(QString::fromUtf8(accountTypeKey), QString::fromUtf8(typeWord(interactive)));
            map.insert(QString::fromUtf8(accountKey), interactive.serialize());
        },
        account);
    // Absent parts get no key at all, so the map holds only the parts that are present.
    if (subscription) {
        map.insert(QString::fromUtf8(subscriptionKey), subscription->serialize());
    }
    if (openvpn) {
        map.insert(QString::fromUtf8(openvpnKey), openvpn->serialize());
    }
    if (ikev2) {
        map.insert(QString::fromUtf8(ikev2Key), ikev2->serialize());
    }
    return map;
}

bool operator==(AccountOnlineModel const& left, AccountOnlineModel const& right)
{
    // Every part counts, so a changed subscription alone makes two otherwise equal accounts
    // unequal.
    return left.account == right.account && left.subscription == right.subscription && left.openvpn == right.openvpn
        && left.ikev2 == right.ikev2;
}

bool operator!=(AccountOnlineModel const& left, AccountOnlineModel const& right)
{
    return !(left == right);
}
