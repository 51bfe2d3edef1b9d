/*
 * Connects the screens to the account that SettingsManager stores; each getter fetches the stored
 * account or its subscription again, so nothing here can go stale. Sign-in, registration, password
 * recovery and the account check each build a request object, connect its result signals to this
 * module's signals or slots, and execute it. A successful check hands the timer member to
 * startRepeating so updateAccount runs again, an invalid account ends in forceLogout, and
 * onUserLoggedOut deletes the timer. Logout clears events, logs and downloaded files, then drops
 * the stored records, the account record last.
 */
#include "AccountModule.h"

#include "LoggerManager.h"
#include "WebBrowser.h"
#include "api/AccountRequest.h"
#include "api/LoginRequest.h"
#include "api/PasswordRecoveryRequest.h"
#include "api/RegistrationRequest.h"
#include "store/EventsListModel.h"
#include "store/SettingsManager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <variant>

namespace {

// Only the e-mail and password fields make an account; an empty one of the two makes none.
std::optional<AccountModel> initAccountModel(
    const QString& /*username*/, const QString& email, const QString& /*login*/, const QString& password)
{
    // Each create returns nothing for input it rejects, and any such failure yields nullopt, which
    // doLogin and doRegister turn into the "Please provide credentials" failure before any request
    // is made.
    const auto signIn = AccountEmailInteractiveModel::create(email.toStdString(), password.toStdString());
    if (!signIn) {
        return std::nullopt;
    }
    // Wrapped as an online account with its three optional parts empty, then as the AccountModel
    // that the requests take.
    const auto online = AccountOnlineModel::create(*signIn, std::nullopt, std::nullopt, std::nullopt);
    if (!online) {
        return std::nullopt;
    }
    return AccountModel::create(*online);
}

// One overload per sign-in kind, chosen through std::visit; a kind added to the variant without an
// overload here makes the generic lambdas below fail to compile.
std::string getAccountName(const AccountEmailInteractiveModel& account)
{
    return account.email;
}

std::string getAccountName(const AccountUsernameInteractiveModel& account)
{
    return account.username;
}

std::string getAccountName(const AccountAppleInteractiveModel& account)
{
    return account.name;
}

std::string getAccountName(const AccountGoogleInteractiveModel& account)
{
    return account.name;
}

// A free account has no name, so getHasName reports false for it.
std::string getAccountName(const AccountFreeModel&)
{
    return std::string();
}

std::string getAccountName(const AccountLoginBasicModel& account)
{
    return account.login;
}

std::string getAccountName(const AccountOnlineModel& account)
{
    // An online account holds a variant of sign-in kinds; this recurses into it so the name comes
    // from the inner kind.
    return std::visit([](const auto& signIn) { return getAccountName(signIn); }, account.account);
}

// Per-kind clean-up at logout; no kind keeps anything outside the stored records in this build.
void processLogout(const AccountEmailInteractiveModel&) { }
void processLogout(const AccountUsernameInteractiveModel&) { }
void processLogout(const AccountAppleInteractiveModel&) { }
void processLogout(const AccountGoogleInteractiveModel&) { }
void processLogout(const AccountFreeModel&) { }
void processLogout(const AccountLoginBasicModel&) { }

// Same dispatch as getAccountName: an online account forwards to its inner sign-in kind.
void processLogout(const AccountOnlineModel& account)
{
    std::visit([](const auto& signIn) { processLogout(signIn); }, account.account);
}

// The subscription record of a stored online account, if it has one.
std::optional<AccountSubscriptionModel> storedSubscription(SettingsManager* settingsManager)
{
    // Nullopt both when nothing is stored and when the stored account is not online; every caller
    // treats both as having no subscription.
    const auto account = settingsManager->fetchAccountModel();
    if (!account) {
        return std::nullopt;
    }
    const auto* online = std::get_if<AccountOnlineModel>(&account->account);
    if (!online) {
        return std::nullopt;
    }
    // The field itself may be empty, which the callers also test.
    return online->subscription;
}

// The folders whose files belong to this program: the stored file names come from records that
// the backend fills, so a name pointing anywhere else is left alone.
QStringList ownFolders()
{
    QStringList folders;
    for (const QString& folder :
        { QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), LoggerManager::logFolders().value(0) }) {
        // canonicalFilePath resolves links and is empty for a folder that does not exist; keeping
        // an empty entry would make own + "/" equal "/", which every absolute path starts with.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty()) {
            folders.append(canonical);
        }
    }
    return folders;
}

void removeOwnFile(const std::string& name)
{
    // An empty name means the record had no file.
    if (name.empty()) {
        return;
    }
    const QFileInfo file(QString::fromStdString(name));
    // exists() follows links, so a dangling link reads as missing; isSymLink keeps it so it can
    // still be removed.
    if (!file.exists() && !file.isSymLink()) {
        return;
    }
    // The folder holding the entry must lie inside an own folder; the entry itself is removed
    // as it is (a link, not what it points to).
    const QString folder = file.absoluteDir().canonicalPath();
    for (const QString& own : ownFolders()) {
        // The trailing slash keeps a sibling such as /data/app2 from passing as inside /data/app,
        // while the folder itself or any folder below it matches.
        if (folder == own || folder.startsWith(own + QLatin1Char('/'))) {
            QFile::remove(file.absoluteFilePath());
            return;
        }
    }
    // A refused name is only logged, and only when a logger exists; logout carries on either way.
    if (LoggerManager* logger = LoggerManager::instance()) {
        logger->logApplicationError(QStringLiteral("Not deleting a file outside the application's folders"));
    }
}

} // namespace

AccountModule::AccountModule(
    NetworkManager* networkManager, SettingsManager* settingsManager, EventsListModel* eventsListModel, QObject* parent)
    : BaseApplicationModule(networkManager, settingsManager, parent)
    , eventsListModel(eventsListModel)
{
    // Relays the stored account's changes as accountChanged, so the screens reread these
    // properties after a sign-in, a check or a logout.
    connect(settingsManager, &SettingsManager::accountModelChanged, this, &AccountModule::accountChanged);
}

bool AccountModule::getIsRegistered() const
{
    return settingsManager->fetchAccountModel().has_value();
}

bool AccountModule::getHasName() const
{
    return !getName().isEmpty();
}

QString AccountModule::getName() const
{
    const auto account = settingsManager->fetchAccountModel();
    if (!account) {
        return QString();
    }
    // Dispatches on the stored account's kind; a kind without a name gives an empty string, the
    // same as no account at all.
    return QString::fromStdString(std::visit([](const auto& kind) { return getAccountName(kind); }, account->account));
}

bool AccountModule::getHasExpirationDate() const
{
    const auto subscription = storedSubscription(settingsManager);
    // True only when a subscription is stored and it carries an expiration date.
    return subscription && subscription->expirationDate;
}

QString AccountModule::getExpirationDate() const
{
    const auto subscription = storedSubscription(settingsManager);
    if (!subscription || !subscription->expirationDate) {
        return QString();
    }
    // The whole 64-bit second count: dates before 1970 or after 2106 must not wrap.
    const qint64 seconds
        = std::chrono::duration_cast<std::chrono::seconds>(subscription->expirationDate->time_since_epoch()).count();
    // Shown in the user's local time; the format has no zone, so the string carries none.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toLocalTime();
    // A second count outside QDateTime's range gives an invalid date, which is shown as empty
    // rather than as a wrong date.
    if (!date.isValid()) {
        return QString();
    }
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).trimmed();
}

bool AccountModule::getHasSubscription() const
{
    const auto subscription = storedSubscription(settingsManager);
    return subscription && subscription->hasSubscription;
}

QString AccountModule::getSubscriptionName() const
{
    const auto subscription = storedSubscription(settingsManager);
    if (!subscription || !subscription->subscriptionName) {
        return QString();
    }
    return QString::fromStdString(*subscription->subscriptionName);
}

bool AccountModule::getHasAccountURL() const
{
    const auto subscription = storedSubscription(settingsManager);
    return subscription && subscription->accountUrl;
}

void AccountModule::doLogin(QString username, QString email, QString login, QString password)
{
    // username and login are passed on, but initAccountModel uses only e-mail and password.
    const auto account = initAccountModel(username, email, login, password);
    if (!account) {
        emit loginOrRegistrationFailed(tr("Please provide credentials"));
        return;
    }
    auto* request = new LoginRequest(networkManager, settingsManager, *account, this);
    // A network error reaches the screens through the same failure signal as a rejected account,
    // carrying its own text.
    connect(request, &LoginRequest::accountValid, this, &AccountModule::loginOrRegistrationSucceed);
    connect(request, &LoginRequest::accountInvalid, this, &AccountModule::loginOrRegistrationFailed);
    connect(request, &LoginRequest::networkError, this, &AccountModule::loginOrRegistrationFailed);
    request->execute();
}

void AccountModule::doRegister(QString username, QString email, QString password, QString referralCode)
{
    // Registration has no login field; the referral code travels on the request, not in the
    // account.
    const auto account = initAccountModel(username, email, QString(), password);
    if (!account) {
        emit loginOrRegistrationFailed(tr("Please provide credentials"));
        return;
    }
    auto* request = new RegistrationRequest(networkManager, settingsManager, *account, this);
    request->setReferralCode(referralCode);
    connect(request, &RegistrationRequest::accountValid, this, &AccountModule::loginOrRegistrationSucceed);
    connect(request, &RegistrationRequest::accountInvalid, this, &AccountModule::loginOrRegistrationFailed);
    connect(request, &RegistrationRequest::networkError, this, &AccountModule::loginOrRegistrationFailed);
    request->execute();
}

// Apple and Google sign-in and sign-up all fail at once with a message; no request is made for
// them.
void AccountModule::doAppleSignIn()
{
    emit loginOrRegistrationFailed(tr("Cannot use Apple Account"));
}

void AccountModule::doAppleSignUp()
{
    emit loginOrRegistrationFailed(tr("Cannot use Apple Account"));
}

void AccountModule::doGoogleSignIn()
{
    emit loginOrRegistrationFailed(tr("Cannot use Google Account"));
}

void AccountModule::doGoogleSignUp()
{
    emit loginOrRegistrationFailed(tr("Cannot use Google Account"));
}

void AccountModule::doLogout()
{
    // Kind-specific clean-up runs first, while the account is still stored.
    if (const auto account = settingsManager->fetchAccountModel()) {
        std::visit([](const auto& kind) { processLogout(kind); }, account->account);
    }

    // Local events and logs are cleared before any stored record is touched.
    eventsListModel->clear();
    LoggerManager::removeAllLogs();

    // The banner's downloaded image is removed before its record is dropped, because afterwards
    // the file name could no longer be fetched from it.
    if (const auto banner = settingsManager->fetchBannerModel()) {
        removeOwnFile(banner->imageFile);
    }
    settingsManager->storeBannerModel(std::nullopt);

    // Same for each platform link's icon; a link without one is skipped.
    if (const auto links = settingsManager->fetchPlatformLinksListModel()) {
        for (const PlatformLinkModel& link : links->platformLinks) {
            if (link.iconFile) {
                removeOwnFile(*link.iconFile);
            }
        }
    }
    settingsManager->storePlatformLinksListModel(std::nullopt);

    settingsManager->storeConfigurationListModel(std::nullopt);
    settingsManager->storeNotificationListModel(std::nullopt);
    settingsManager->storeVPNStatisticsModel(std::nullopt);
    settingsManager->storeSettingsModel(std::nullopt);
    // Last: its removal starts the sign-out of every module.
    settingsManager->storeAccountModel(std::nullopt);

    // Emitted only after the account record is gone, so handlers see the signed-out state.
    emit logoutSucceed();
}

void AccountModule::doRestorePassword()
{
    WebBrowser::open(WebBrowser::sitePage(QStringLiteral("/recover")));
}

void AccountModule::doSubscribe()
{
    const auto subscription = storedSubscription(settingsManager);
    // The subscription's own page when the stored subscription names one, the site's subscribe
    // page otherwise; an empty result opens nothing.
    const QString url = subscription && subscription->subscriptionUrl
        ? QString::fromStdString(*subscription->subscriptionUrl)
        : WebBrowser::sitePage(QStringLiteral("/subscribe"));
    if (!url.isEmpty()) {
        WebBrowser::open(url);
    }
}

void AccountModule::doManageAccount()
{
    const auto subscription = storedSubscription(settingsManager);
    // Unlike doSubscribe there is no fallback page: without a stored account URL nothing opens.
    const QString url
        = subscription && subscription->accountUrl ? QString::fromStdString(*subscription->accountUrl) : QString();
    if (!url.isEmpty()) {
        WebBrowser::open(url);
    }
}

void AccountModule::doRecoveryPassword(QString email)
{
    // The e-mail is sent as given; it is not checked for emptiness here.
    auto* request = new PasswordRecoveryRequest(networkManager, settingsManager, email.toStdString(), this);
    connect(request, &PasswordRecoveryRequest::passwordRecovered, this, &AccountModule::passwordRecoverySucceed);
    connect(request, &PasswordRecoveryRequest::failed, this, &AccountModule::passwordRecoveryFailed);
    request->execute();
}

void AccountModule::startAccountValidation()
{
    // Runs the first check at once; only a successful one schedules the next.
    updateAccount();
}

void AccountModule::onUserLoggedIn() { }

void AccountModule::onUserLoggedOut()
{
    // Deleting the timer stops the periodic checks; resetting the pointer restores the null state
    // the header describes, so the next successful check after a sign-in schedules afresh.
    delete accountCheckTimer;
    accountCheckTimer = nullptr;
}

void AccountModule::updateAccount()
{
    const auto account = settingsManager->fetchAccountModel();
    // With no stored account there is nothing to check and no request is made.
    if (!account) {
        return;
    }
    auto* request = new AccountRequest(networkManager, settingsManager, *account, this);
    connect(request, &AccountRequest::accountValid, this, &AccountModule::accountRequestFinished);
    // An invalid account ends in forceLogout, while a network error only reports and leaves any
    // running schedule as it is.
    connect(request, &AccountRequest::accountInvalid, this, &AccountModule::accountShouldLogout);
    connect(request, &AccountRequest::networkError, this, &AccountModule::accountRequestFailed);
    request->execute();
}

void AccountModule::accountRequestFinished()
{
    scheduleUpdatingAccount();
}

void AccountModule::scheduleUpdatingAccount()
{
    // 3600000 ms between checks is one hour; this is reached only from a successful check.
    startRepeating(accountCheckTimer, accountCheckIntervalMs, &AccountModule::updateAccount);
}

void AccountModule::accountShouldLogout(QString error)
{
    // The failure message goes out before forceLogout, so the screens have it when the logout
    // starts.
    emit accountCheckFailed(error);
    emit forceLogout();
}

void AccountModule::accountRequestFailed(QString error)
{
    emit accountCheckFailed(error);
}
