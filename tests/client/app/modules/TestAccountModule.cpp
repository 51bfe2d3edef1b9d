/*
 * Tests AccountModule against the backend fixture. Credentials and unsupported providers are
 * refused locally with no request. Sign-in, registration and password recovery are checked against
 * the requests the backend recorded. Also tested are the hourly account-check timer, display
 * names, expiration-date text in local time, and which addresses reach the desktop browser. SetUp
 * builds the module on the fixture's network, settings and events, and TearDown drops it before
 * the fixture, so the module never outlives the objects it was given.
 */
#include "BackendFixture.h"
#include "LumatrelBuildSettings.h"
#include "UrlRecorder.h"
#include "api/BaseRequest.h"
#include "app/modules/AccountModule.h"

#include <QSignalSpy>
#include <QTimer>
#include <ctime>

namespace {

class AccountModuleTest : public BackendFixture
{
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        // This runs after BackendFixture::SetUp, so the network, settings and events handed over
        // already exist.
        module = std::make_unique<AccountModule>(network, settings.get(), &events);
    }

    void TearDown() override
    {
        // The module is reset first because it holds the raw settings pointer and the events
        // address, both of which the fixture tears down.
        module.reset();
        BackendFixture::TearDown();
    }

    static AccountSubscriptionModel subscription(std::optional<std::chrono::system_clock::time_point> expiration,
        std::optional<std::string> subscriptionUrl, std::optional<std::string> accountUrl)
    {
        // Each subscription built here has the same first two values, true and "Premium", so rows
        // differ only in expiration and in the two addresses.
        return AccountSubscriptionModel(true, std::string("Premium"), expiration, subscriptionUrl, accountUrl);
    }

    // Counts BaseRequest objects parented to the module. Zero after a call shows that no request
    // object was made.
    int requests() const { return module->findChildren<BaseRequest*>().size(); }

    std::unique_ptr<AccountModule> module;
};

TEST_F(AccountModuleTest, EmptyCredentialsAreRefusedWithoutARequest)
{
    QSignalSpy failed(module.get(), &AccountModule::loginOrRegistrationFailed);
    module->doLogin(QString(), QStringLiteral("user@example.invalid"), QString(), QString());
    module->doLogin(QString(), QString(), QString(), QStringLiteral("password"));
    module->doLogin(QStringLiteral("user"), QString(), QString(), QStringLiteral("password"));
    module->doLogin(QString(), QString(), QStringLiteral("login"), QStringLiteral("password"));
    module->doRegister(QStringLiteral("user"), QString(), QStringLiteral("password"), QStringLiteral("code"));
    module->doRegister(QString(), QStringLiteral("user@example.invalid"), QString(), QString());
    // All six calls fail with the same text, including those that give a user or login name but no
    // e-mail address, or miss the password.
    ASSERT_EQ(failed.count(), 6);
    for (const QList<QVariant>& arguments : failed) {
        EXPECT_EQ(arguments.at(0).toString(), QStringLiteral("Please provide credentials"));
    }
    EXPECT_EQ(requests(), 0);
}

TEST_F(AccountModuleTest, AppleAndGoogleAreNotAvailable)
{
    QSignalSpy failed(module.get(), &AccountModule::loginOrRegistrationFailed);
    module->doAppleSignIn();
    module->doAppleSignUp();
    module->doGoogleSignIn();
    module->doGoogleSignUp();
    // Each refusal arrives synchronously, in call order: Apple twice, then Google twice.
    ASSERT_EQ(failed.count(), 4);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("Cannot use Apple Account"));
    EXPECT_EQ(failed.at(1).at(0).toString(), QStringLiteral("Cannot use Apple Account"));
    EXPECT_EQ(failed.at(2).at(0).toString(), QStringLiteral("Cannot use Google Account"));
    EXPECT_EQ(failed.at(3).at(0).toString(), QStringLiteral("Cannot use Google Account"));
    EXPECT_EQ(requests(), 0);
}

TEST_F(AccountModuleTest, SignInStoresTheAccountBeforeReportingSuccess)
{
    QStringList order;
    QObject::connect(module.get(), &AccountModule::accountChanged, [&] { order << QStringLiteral("changed"); });
    QObject::connect(
        module.get(), &AccountModule::loginOrRegistrationSucceed, [&] { order << QStringLiteral("succeed"); });
    // The first and third arguments are set to non-empty values to show they are ignored.
    module->doLogin(QStringLiteral("ignored"), QString::fromLatin1(demoEmail()), QStringLiteral("ignored too"),
        QString::fromLatin1(demoPassword()));
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return order.contains(QStringLiteral("succeed")); }));
    EXPECT_EQ(order, QStringList({ "changed", "succeed" }));

    EXPECT_TRUE(module->getIsRegistered());
    EXPECT_EQ(module->getName(), QString::fromLatin1(demoEmail()));
    EXPECT_TRUE(module->getHasName());
    EXPECT_EQ(module->getSubscriptionName(), QStringLiteral("Demo Premium"));
    EXPECT_TRUE(module->getHasExpirationDate());
    EXPECT_TRUE(module->getHasAccountURL());

    // Only the e-mail address and the password identify the user.
    const auto login = backend.requests(QStringLiteral("/login"));
    ASSERT_EQ(login.size(), 1);
    // The e-mail address travels in the "emailaddress" field, and no "username" field is sent at
    // all.
    EXPECT_EQ(
        StandinAccountService::field(login.at(0), QStringLiteral("emailaddress")), QString::fromLatin1(demoEmail()));
    EXPECT_FALSE(StandinAccountService::fieldNames(login.at(0)).contains(QStringLiteral("username")));
}

TEST_F(AccountModuleTest, RefusedSignInPassesTheServiceText)
{
    QSignalSpy failed(module.get(), &AccountModule::loginOrRegistrationFailed);
    module->doLogin(QString(), QString::fromLatin1(demoEmail()), QString(), QStringLiteral("wrong"));
    ASSERT_TRUE(failed.wait(30000));
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("The e-mail address or the password is wrong"));
    EXPECT_FALSE(module->getIsRegistered());
}

TEST_F(AccountModuleTest, RegistrationSendsTheReferralCodeButNotTheUserName)
{
    QSignalSpy succeed(module.get(), &AccountModule::loginOrRegistrationSucceed);
    module->doRegister(QStringLiteral("typed name"), QStringLiteral("new@example.invalid"), QStringLiteral("pass word"),
        QStringLiteral("FRIEND-1"));
    ASSERT_TRUE(succeed.wait(30000));
    EXPECT_EQ(module->getName(), QStringLiteral("new@example.invalid"));

    const auto registration = backend.requests(QStringLiteral("/register"));
    ASSERT_EQ(registration.size(), 1);
    const QStringList names = StandinAccountService::fieldNames(registration.at(0));
    EXPECT_FALSE(names.contains(QStringLiteral("username")));
    QStringList values;
    for (const auto& field : StandinAccountService::fields(registration.at(0))) {
        values << field.second;
    }
    // The test checks the referral code by value only, whatever field carries it, while the typed
    // user name appears in no field.
    EXPECT_TRUE(values.contains(QStringLiteral("FRIEND-1")));
    EXPECT_FALSE(values.contains(QStringLiteral("typed name")));
}

TEST_F(AccountModuleTest, PasswordRecoveryRelaysBothOutcomes)
{
    QSignalSpy succeed(module.get(), &AccountModule::passwordRecoverySucceed);
    QSignalSpy failed(module.get(), &AccountModule::passwordRecoveryFailed);
    module->doRecoveryPassword(QString::fromLatin1(demoEmail()));
    ASSERT_TRUE(succeed.wait(30000));
    EXPECT_EQ(succeed.at(0).at(0).toString(),
        QStringLiteral("We have sent the instructions to reset your password to ") + QString::fromLatin1(demoEmail()));

    module->doRecoveryPassword(QStringLiteral("nobody@example.invalid"));
    ASSERT_TRUE(failed.wait(30000));
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("There is no account with this e-mail address"));
    // The failed recovery does not emit a second success.
    EXPECT_EQ(succeed.count(), 1);
}

TEST_F(AccountModuleTest, TheFirstSuccessfulCheckCreatesTheHourlyTimerOnce)
{
    QSignalSpy checkFailed(module.get(), &AccountModule::accountCheckFailed);
    QSignalSpy forceLogout(module.get(), &AccountModule::forceLogout);

    // No stored account: no check at all.
    module->startAccountValidation();
    EXPECT_EQ(requests(), 0);

    settings->storeAccountModel(AccountModel::create(*AccountOnlineModel::create(
        *AccountEmailInteractiveModel::create(demoEmail(), demoPassword()), std::nullopt, std::nullopt, std::nullopt)));

    // A failed check makes no timer.
    backend.script(QStringLiteral("api"), QStringLiteral("/account"), { StandinAccountService::body(404, QString()) });
    module->startAccountValidation();
    ASSERT_TRUE(checkFailed.wait(30000));
    EXPECT_EQ(forceLogout.count(), 0);
    EXPECT_EQ(module->getAccountCheckTimer(), nullptr);

    module->startAccountValidation();
    // A later check that succeeds creates the timer. The wait allows for the reply arriving
    // asynchronously.
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return module->getAccountCheckTimer() != nullptr; }, 30000));
    QTimer* timer = module->getAccountCheckTimer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(timer->isSingleShot());
    // 3600000 ms is one hour. The timer repeats and is owned by the module, so it is deleted with
    // it.
    EXPECT_EQ(timer->interval(), 3600000);
    EXPECT_EQ(timer->parent(), module.get());

    const int checks = backend.requests(QStringLiteral("/account")).size();
    module->startAccountValidation();
    ASSERT_TRUE(ProcessSupport::waitFor(
        [&] { return backend.requests(QStringLiteral("/account")).size() == checks + 1 && requests() >= 3; }, 30000));
    QTest::qWait(100);
    EXPECT_EQ(module->getAccountCheckTimer(), timer);
    EXPECT_EQ(module->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    // Signing out removes it; the next successful check after that makes a new one.
    module->onUserLoggedOut();
    // Signing out clears the timer synchronously, with no reply needed.
    EXPECT_EQ(module->getAccountCheckTimer(), nullptr);
    module->startAccountValidation();
    EXPECT_TRUE(ProcessSupport::waitFor([&] { return module->getAccountCheckTimer() != nullptr; }, 30000));
}

TEST_F(AccountModuleTest, InvalidAccountFailsTheCheckAndForcesALogout)
{
    settings->storeAccountModel(emailAccount());
    QStringList order;
    QObject::connect(module.get(), &AccountModule::accountCheckFailed,
        [&](QString error) { order << QStringLiteral("failed: ") + error; });
    QObject::connect(module.get(), &AccountModule::forceLogout, [&] { order << QStringLiteral("logout"); });
    backend.script(QStringLiteral("api"), QStringLiteral("/account"), { refusal(QStringLiteral("Account closed")) });
    module->startAccountValidation();
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return order.size() == 2; }, 30000));
    // accountCheckFailed carries the backend's text and comes before forceLogout, and no timer is
    // made.
    EXPECT_EQ(order, QStringList({ "failed: Account closed", "logout" }));
    EXPECT_EQ(module->getAccountCheckTimer(), nullptr);
    // The module does not log out by itself.
    EXPECT_TRUE(module->getIsRegistered());
}

TEST_F(AccountModuleTest, DisplayNameFollowsTheKindOfAccount)
{
    const struct
    {
        std::optional<AccountModel> account;
        const char* name;
    } rows[] = {
        { std::nullopt, "" },
        { AccountModel::create(AccountFreeModel()), "" },
        { AccountModel::create(AccountLoginBasicModel("basic-login", "p")), "basic-login" },
        { emailAccount(), "user@example.invalid" },
        { AccountModel::create(*AccountOnlineModel::create(
              *AccountUsernameInteractiveModel::create("user-name", std::string("u@example.invalid"), "p"),
              std::nullopt, std::nullopt, std::nullopt)),
            "user-name" },
        { AccountModel::create(
              *AccountOnlineModel::create(*AccountGoogleInteractiveModel::create("Google Name", "id-token", "refresh"),
                  std::nullopt, std::nullopt, std::nullopt)),
            "Google Name" },
        { AccountModel::create(
              *AccountOnlineModel::create(*AccountAppleInteractiveModel::create("apple-id", "Apple Name", "id-token"),
                  std::nullopt, std::nullopt, std::nullopt)),
            "Apple Name" },
    };
    for (const auto& row : rows) {
        settings->storeAccountModel(row.account);
        EXPECT_EQ(module->getName(), QString::fromUtf8(row.name)) << row.name;
        // hasName is true exactly when the expected name is non-empty. Email accounts show the
        // address, username accounts show the user name rather than their e-mail, and Google and
        // Apple accounts show the given display name.
        EXPECT_EQ(module->getHasName(), row.name[0] != '\0') << row.name;
        EXPECT_EQ(module->getIsRegistered(), row.account.has_value());
        // None of these accounts carries a subscription, so the subscription name stays empty.
        EXPECT_FALSE(module->getHasSubscription());
        EXPECT_EQ(module->getSubscriptionName(), QString());
    }
}

TEST_F(AccountModuleTest, ExpirationDateUsesTheWholeSecondCountInLocalTime)
{
    // The old TZ is saved so it can be restored. tzset makes the C library reread the variable.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const struct
    {
        // Each expected text is one hour after the UTC time. For example, 7258118400 is midnight
        // UTC at the start of 2200, shown as 01:00:00. 1924991999 is the last second of 2030 in
        // UTC, so the text rolls over into 2031.
        long long seconds;
        const char* text;
    } rows[] = {
        { 1924991999, "2031-01-01 00:59:59" },
        // Beyond an unsigned 32-bit count and before the epoch.
        { 7258118400, "2200-01-01 01:00:00" },
        { -302486400, "1960-06-01 01:00:00" },
    };
    for (const auto& row : rows) {
        settings->storeAccountModel(emailAccount(subscription(at(row.seconds), std::nullopt, std::nullopt)));
        EXPECT_TRUE(module->getHasExpirationDate());
        EXPECT_EQ(module->getExpirationDate(), QString::fromLatin1(row.text)) << row.seconds;
    }
    // A subscription without an expiration gives no date text, but it still counts as a
    // subscription with its name.
    settings->storeAccountModel(emailAccount(subscription(std::nullopt, std::nullopt, std::nullopt)));
    EXPECT_FALSE(module->getHasExpirationDate());
    EXPECT_EQ(module->getExpirationDate(), QString());
    EXPECT_TRUE(module->getHasSubscription());
    EXPECT_EQ(module->getSubscriptionName(), QStringLiteral("Premium"));
    // A null value means TZ was unset before the test, so it is unset again rather than set to
    // empty.
    if (zone.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", zone);
    }
    tzset();
}

TEST_F(AccountModuleTest, AccountPagesOpenOnlyWebAddresses)
{
    UrlRecorder browser;
    module->doRestorePassword();
    // No subscription record: the web site's page.
    settings->storeAccountModel(emailAccount());
    module->doSubscribe();
    module->doManageAccount();
    // There are three calls but only two pages: with no subscription record, doManageAccount opens
    // nothing, and the other two use the web site's own paths.
    EXPECT_EQ(browser.opened,
        QStringList(
            { QStringLiteral(LUMATREL_WEB_SITE_URL "/recover"), QStringLiteral(LUMATREL_WEB_SITE_URL "/subscribe") }));

    browser.opened.clear();
    settings->storeAccountModel(emailAccount(subscription(
        std::nullopt, std::string("https://example.invalid/pay"), std::string("https://example.invalid/me"))));
    module->doSubscribe();
    module->doManageAccount();
    // Addresses from the subscription record are opened exactly as stored.
    EXPECT_EQ(browser.opened, QStringList({ "https://example.invalid/pay", "https://example.invalid/me" }));

    // Addresses from the backend that are no web pages are not handed to the desktop.
    browser.opened.clear();
    settings->storeAccountModel(emailAccount(
        subscription(std::nullopt, std::string("file:///etc/passwd"), std::string("ftp://example.invalid"))));
    module->doSubscribe();
    module->doManageAccount();
    // The file and ftp addresses are both rejected, so nothing is opened.
    EXPECT_EQ(browser.opened, QStringList());

    // An account address that is present but empty counts, yet opens nothing.
    settings->storeAccountModel(emailAccount(subscription(std::nullopt, std::nullopt, std::string())));
    // An empty account address still sets hasAccountURL, but opening it does nothing.
    EXPECT_TRUE(module->getHasAccountURL());
    module->doManageAccount();
    EXPECT_EQ(browser.opened, QStringList());
}

} // namespace
