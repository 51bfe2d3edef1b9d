#include "BaseAccountRequest.h"

#include "AccountIKEv2CredentialsResponse.h"
#include "AccountOpenVPNCredentialsResponse.h"
#include "BackendUrls.h"
#include "ReplyDate.h"
#include "ReplyErrors.h"
#include "store/SettingsManager.h"
#include "store/VPNStatisticsEntryModel.h"
#include "store/VPNStatisticsModel.h"

#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

QString const BaseAccountRequest::expirationDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

namespace {

template<typename... Handlers> struct Overloaded : Handlers...
{
    using Handlers::operator()...;
};
template<typename... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

QString text(std::string const& value)
{
    return QString::fromStdString(value);
}

std::optional<std::string> nonEmpty(QString const& value)
{
    return value.isEmpty() ? std::nullopt : std::optional<std::string>(value.toStdString());
}

// The expiry, read as UTC from the exact text; before 1970 is long expired.
std::optional<AccountSubscriptionModel::TimePoint> parseExpiration(QVariant const& value)
{
    if (value.userType() != QMetaType::QString) {
        return std::nullopt;
    }
    return ReplyDate::read(value.toString());
}

// The settings file keeps a count as a JSON number, which holds every whole number up to 2^53 and
// no larger one exactly: a larger count would read back as another after the next start.
constexpr std::uint64_t largestStoredCount = std::uint64_t(1) << 53;

// A usage or limit: a negative or unconvertible value reads as 0 (Qt would turn -1 into 2^64-1), a
// larger one than the settings file keeps as the largest it keeps.
std::uint64_t readCount(QVariant const& value)
{
    switch (value.userType()) {
    case QMetaType::Double: {
        double const number = value.toDouble();
        if (!std::isfinite(number) || number < 0) {
            return 0;
        }
        return number < double(largestStoredCount) ? std::uint64_t(number) : largestStoredCount;
    }
    case QMetaType::LongLong:
    case QMetaType::Int: {
        qlonglong const number = value.toLongLong();
        return number < 0 ? 0 : std::min(std::uint64_t(number), largestStoredCount);
    }
    default: {
        bool ok = false;
        qulonglong const number = value.toULongLong(&ok);
        return ok ? std::min(std::uint64_t(number), largestStoredCount) : 0;
    }
    }
}

bool sameText(std::string const& left, std::string const& right)
{
    return text(left).compare(text(right), Qt::CaseInsensitive) == 0;
}

} // namespace

BaseAccountRequest::BaseAccountRequest(NetworkManager* networkManager, SettingsManager* settingsManager,
    QUrl const& address, QString const& name, AccountModel const& account, QObject* parent)
    : BaseRequest(networkManager, settingsManager, address, name, parent)
    , account(account)
{
}

void BaseAccountRequest::setReferralCode(QString const& code)
{
    referralCode = code;
}

void BaseAccountRequest::execute()
{
    std::visit([this](auto const& alternative) { execute(alternative); }, account.account);
}

void BaseAccountRequest::execute(AccountFreeModel const&)
{
    saveAccountAndNotify(account);
}

void BaseAccountRequest::execute(AccountLoginBasicModel const&)
{
    saveAccountAndNotify(account);
}

void BaseAccountRequest::execute(AccountOnlineModel const& online)
{
    std::visit([this](auto const& signIn) { execute(signIn); }, online.account);
}

void BaseAccountRequest::execute(AccountEmailInteractiveModel const& signIn)
{
    QMap<QString, QString> form { { QStringLiteral("emailaddress"), text(signIn.email) },
        { QStringLiteral("password"), text(signIn.password) } };
    if (!referralCode.isEmpty()) {
        form.insert(QStringLiteral("referral"), referralCode);
    }
    post(form);
}

void BaseAccountRequest::execute(AccountUsernameInteractiveModel const& signIn)
{
    QMap<QString, QString> form { { QStringLiteral("username"), text(signIn.username) },
        { QStringLiteral("password"), text(signIn.password) } };
    // Only a registration introduces the address; without one the field is left out.
    if (url == BackendUrls::api(QStringLiteral("/register")) && signIn.email) {
        form.insert(QStringLiteral("emailaddress"), text(*signIn.email));
    }
    if (!referralCode.isEmpty()) {
        form.insert(QStringLiteral("referral"), referralCode);
    }
    post(form);
}

void BaseAccountRequest::execute(AccountAppleInteractiveModel const& signIn)
{
    post({ { QStringLiteral("apple_id_token"), text(signIn.idToken) } });
}

void BaseAccountRequest::execute(AccountGoogleInteractiveModel const& signIn)
{
    post({ { QStringLiteral("google_id_token"), text(signIn.idToken) } });
}

void BaseAccountRequest::onRequestFailed(QString const&)
{
    QString const error = tr("Cannot validate the account");
    postponeEmit([this, error] { emit networkError(error); });
}

void BaseAccountRequest::onRequestSucceed(QVariantMap const& map)
{
    auto const* requested = std::get_if<AccountOnlineModel>(&account.account);
    if (!requested) {
        return;
    }

    // A check whose reply arrives after a sign-out, a change of account or a new sign-in of the same
    // user is no verdict on the sign-in there is now: it neither stores nor signs anyone out, whether
    // it accepts or refuses.
    if (url == BackendUrls::api(QStringLiteral("/account")) && !isStillTheSignIn(*requested)) {
        QString const error = tr("Cannot validate the account");
        postponeEmit([this, error] { emit networkError(error); });
        return;
    }

    // 1. A refusal names its reasons in "errors". Any entry refuses, and every message is shown, as
    // for the password recovery; the update request counts only complete, distinct entries
    // (BaseErrorResponse), the connect request only the first titled refusal with complete buttons.
    QVariantList const errors = ReplyErrors::entries(map);
    if (!errors.isEmpty()) {
        QString const error = ReplyErrors::messages(errors, tr("Cannot parse server response"));
        postponeEmit([this, error] { emit accountInvalid(error); });
        return;
    }

    // 2. The reply must be about the user who signed in; it may only change the letter case.
    AccountOnlineModel::Interactive signIn = requested->account;
    bool sameUser = true;
    std::visit(
        Overloaded {
            [&](AccountEmailInteractiveModel const& email) {
                QString const replied = map.value(QStringLiteral("emailaddress")).toString();
                sameUser = replied.compare(text(email.email), Qt::CaseInsensitive) == 0;
                if (auto const rebuilt = AccountEmailInteractiveModel::create(replied.toStdString(), email.password)) {
                    signIn = *rebuilt;
                }
            },
            [&](AccountUsernameInteractiveModel const& user) {
                QString const replied = map.value(QStringLiteral("username")).toString();
                sameUser = replied.compare(text(user.username), Qt::CaseInsensitive) == 0;
                if (auto const rebuilt
                    = AccountUsernameInteractiveModel::create(replied.toStdString(), user.email, user.password)) {
                    signIn = *rebuilt;
                }
            },
            [](AccountAppleInteractiveModel const&) {},
            [](AccountGoogleInteractiveModel const&) {},
        },
        requested->account);
    if (!sameUser) {
        QString const error = tr("Cannot validate the account");
        postponeEmit([this, error] { emit accountInvalid(error); });
        return;
    }

    // 3. The subscription: the key's presence alone means the account has one.
    QVariantMap const subscriptionObject = map.value(QStringLiteral("subscription")).toMap();
    auto const subscription = AccountSubscriptionModel::create(map.contains(QStringLiteral("subscription")),
        nonEmpty(subscriptionObject.value(QStringLiteral("name")).toString()),
        parseExpiration(subscriptionObject.value(QStringLiteral("expiration"))),
        nonEmpty(map.value(QStringLiteral("subscribeurl")).toString()),
        nonEmpty(map.value(QStringLiteral("memberurl")).toString()));

    // 4, 5. Credentials; a reply without them removes the stored ones.
    auto const openvpn = AccountOpenVPNCredentialsResponse::parse(map);
    auto const ikev2 = AccountIKEv2CredentialsResponse::parse(map);

    auto const rebuilt = AccountOnlineModel::create(signIn, subscription, openvpn, ikev2);
    if (!rebuilt) {
        QString const error = tr("Cannot validate the account");
        postponeEmit([this, error] { emit accountInvalid(error); });
        return;
    }

    // 6, 7. The account first, then its usage; accountValid follows on a later turn.
    saveAccountAndNotify(AccountModel(*rebuilt));
    storeStatistics(map);
}

void BaseAccountRequest::saveAccountAndNotify(AccountModel const& account)
{
    settingsManager->storeAccountModel(account);
    postponeEmit([this] { emit accountValid(); });
}

bool BaseAccountRequest::isStillTheSignIn(AccountOnlineModel const& online)
{
    auto const stored = settingsManager->fetchAccountModel();
    auto const* storedOnline = stored ? std::get_if<AccountOnlineModel>(&stored->account) : nullptr;
    if (!storedOnline || storedOnline->account.index() != online.account.index()) {
        return false;
    }
    // The whole sign-in, its password or token included: the same user signed in again since is
    // another sign-in. Only the name's letter case may differ, as an accepted reply may change it.
    return std::visit(Overloaded {
                          [&](AccountEmailInteractiveModel const& mine) {
                              auto const& now = std::get<AccountEmailInteractiveModel>(storedOnline->account);
                              return sameText(mine.email, now.email) && mine.password == now.password;
                          },
                          [&](AccountUsernameInteractiveModel const& mine) {
                              auto const& now = std::get<AccountUsernameInteractiveModel>(storedOnline->account);
                              return sameText(mine.username, now.username) && mine.email == now.email
                                  && mine.password == now.password;
                          },
                          [&](AccountAppleInteractiveModel const& mine) {
                              return mine == std::get<AccountAppleInteractiveModel>(storedOnline->account);
                          },
                          [&](AccountGoogleInteractiveModel const& mine) {
                              return mine == std::get<AccountGoogleInteractiveModel>(storedOnline->account);
                          },
                      },
        online.account);
}

void BaseAccountRequest::storeStatistics(QVariantMap const& map)
{
    QVariantMap const subscription = map.value(QStringLiteral("subscription")).toMap();
    std::uint64_t const dataLimit = readCount(subscription.value(QStringLiteral("datalimit")));
    std::uint64_t const dataUsed = readCount(map.value(QStringLiteral("datautilized")));
    std::uint64_t const timeLimit = readCount(subscription.value(QStringLiteral("timelimit")));
    std::uint64_t const timeUsed = readCount(map.value(QStringLiteral("timeutilized")));

    auto const time = timeLimit != 0 ? VPNStatisticsEntryModel::create(timeLimit, timeUsed, 0) : std::nullopt;
    auto const data = dataLimit != 0 ? VPNStatisticsEntryModel::create(dataLimit, dataUsed, 0) : std::nullopt;
    settingsManager->storeVPNStatisticsModel(VPNStatisticsModel::create(time, data));
}
