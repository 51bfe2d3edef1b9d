/*
 * Tests the login, registration and account-check requests against a scripted service on loopback.
 * It covers which form fields each sign-in sends, what an accepted reply stores and in what order,
 * and that refusals, network errors and late replies leave the store as it was. It also covers how
 * expiry dates and usage counts are read, and that the requests' own texts are translated. The
 * fixture points the backend addresses at the service in SetUp and clears them in TearDown. Each
 * test drives a request through run() or login(), which wait on the event loop for exactly one
 * outcome signal. demoReply builds the accepted reply that most cases vary.
 */
#include "AccountTestSupport.h"
#include "ApiTestSupport.h"
#include "StandinAccountService.h"
#include "StoreTestSupport.h"
#include "api/AccountRequest.h"
#include "api/BackendUrls.h"
#include "api/LoginRequest.h"
#include "api/NetworkManager.h"
#include "api/RegistrationRequest.h"
#include "store/SettingsManager.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTranslator>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

using namespace AccountTestSupport;
using ApiTestSupport::cutTo;
using ApiTestSupport::longTextBound;
using ApiTestSupport::waitFor;
using ApiTestSupport::word;
using Standin = StandinAccountService;

namespace {

// Every request sends these fields besides its own. withCommon appends and sorts them, so the
// comparison with the sorted names that were sent does not depend on order.
QStringList const commonFields { "deviceid", "language", "platform", "provider", "subplatform", "version" };

QStringList withCommon(QStringList fields)
{
    fields += commonFields;
    fields.sort();
    return fields;
}

// Turns seconds since the epoch into a system_clock point, so expected expiry dates are written as
// UTC epoch seconds; 1924991999 is 2030-12-31 23:59:59 UTC.
std::chrono::system_clock::time_point utc(qint64 seconds)
{
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

// The demo account's reply with some members replaced (a null value removes the member).
QJsonObject demoReply(QJsonObject const& changes = {})
{
    QJsonObject reply { { "emailaddress", "demo@lumatrel.test" }, { "username", "demo" },
        { "subscription",
            QJsonObject { { "name", "Demo Premium" }, { "expiration", "2030-12-31 23:59:59" },
                { "datalimit", 10737418240.0 }, { "timelimit", 360000 } } },
        { "datautilized", 1073741824 }, { "timeutilized", 3600 },
        { "subscribeurl", "https://www.lumatrel.com/subscribe" }, { "memberurl", "https://www.lumatrel.com/account" },
        { "openvpn", QJsonObject { { "username", "lumatrel-test" }, { "password", "se\"cr\\et pass" } } } };
    // A null change removes the member; any other value adds or replaces it. { "emailaddress":
    // null } gives a reply with no address, which the "no address" refusal uses.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isNull()) {
            reply.remove(it.key());
        } else {
            reply.insert(it.key(), it.value());
        }
    }
    return reply;
}

class BaseAccountRequestTest : public StandinFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the service's bases exist before they are handed to
        // BackendUrls.
        StandinFixture::SetUp();
        BackendUrls::setBasesForTesting(standin.apiBase, standin.serviceBase);
        store = settings.store.get();
    }
    // Empty bases restore the addresses afterwards, so later tests do not reach this service.
    void TearDown() override { BackendUrls::setBasesForTesting({}, {}); }

    // Executes the request and waits for its one outcome, which must not come from inside execute().
    Outcome run(BaseAccountRequest& request)
    {
        Outcome outcome;
        // Every signal bumps the count, so a second one (failed after accountInvalid, say) makes
        // it 2 and fails the check below.
        auto record = [&outcome](QString const& signal, QString const& text = {}) {
            outcome.signal = signal;
            outcome.text = text;
            ++outcome.count;
        };
        QObject::connect(&request, &BaseAccountRequest::accountValid, [&] { record("valid"); });
        QObject::connect(&request, &BaseAccountRequest::accountInvalid, [&](QString e) { record("invalid", e); });
        QObject::connect(&request, &BaseAccountRequest::networkError, [&](QString e) { record("network", e); });
        QObject::connect(&request, &BaseRequest::completed, [&] { record("completed"); });
        QObject::connect(&request, &BaseRequest::failed, [&](QString e) { record("failed", e); });
        request.execute();
        // An outcome must come on a later turn of the event loop; a signal emitted synchronously
        // from execute() already counts here.
        EXPECT_EQ(outcome.count, 0) << "an outcome came from inside execute()";
        EXPECT_TRUE(waitFor([&] { return outcome.count > 0; }, 15000));
        // Waits another 20 ms after the first outcome, so a late second signal would still be
        // counted.
        QTest::qWait(20);
        EXPECT_EQ(outcome.count, 1);
        return outcome;
    }

    Outcome login(AccountModel const& account, QJsonObject const& reply)
    {
        // Scripts one 200 reply at /login before the request is built, so each login() sees only
        // the reply it was given.
        EXPECT_TRUE(standin.script("api", "/login", { Standin::json(200, reply) }));
        LoginRequest request(&manager, store, account, nullptr);
        return run(request);
    }

    NetworkManager manager;
    ApiTestSupport::TemporaryStore settings;
    // Set in SetUp from the fixture's temporary store, which owns it.
    SettingsManager* store = nullptr;
};

} // namespace

TEST_F(BaseAccountRequestTest, EachSignInSendsItsOwnFields)
{
    struct Case
    {
        char const* name;
        char const* kind;
        AccountModel account;
        QString referral;
        QStringList fields;
    };
    QList<Case> const cases {
        { "email login", "login", emailAccount(), "", withCommon({ "emailaddress", "password" }) },
        { "email registration", "register", emailAccount(), "FRIEND",
            withCommon({ "emailaddress", "password", "referral" }) },
        { "user name login", "login", usernameAccount(), "FRIEND", withCommon({ "username", "password", "referral" }) },
        { "user name check", "account", usernameAccount(), "", withCommon({ "username", "password" }) },
        { "user name registration", "register", usernameAccount(), "",
            withCommon({ "username", "password", "emailaddress" }) },
        { "user name registration without address", "register", usernameAccount(std::nullopt), "",
            withCommon({ "username", "password" }) },
        { "apple", "login", appleAccount(), "FRIEND", withCommon({ "apple_id_token" }) },
        { "google", "account", googleAccount(), "FRIEND", withCommon({ "google_id_token" }) },
    };
    for (auto const& row : cases) {
        // The service is reset for every row, so the request list read below holds only this row's
        // request.
        ASSERT_TRUE(standin.reset());
        // The row's account is stored before the request. The kind picks both the request class
        // and the path checked; "register" builds a RegistrationRequest and expects one call at
        // /register.
        store->storeAccountModel(row.account);
        std::unique_ptr<BaseAccountRequest> request;
        QString const kind = row.kind;
        if (kind == "login") {
            request = std::make_unique<LoginRequest>(&manager, store, row.account, nullptr);
        } else if (kind == "register") {
            request = std::make_unique<RegistrationRequest>(&manager, store, row.account, nullptr);
        } else {
            request = std::make_unique<AccountRequest>(&manager, store, row.account, nullptr);
        }
        request->setReferralCode(row.referral);
        run(*request);
        auto const sent = standin.requests(QStringLiteral("/") + row.kind);
        ASSERT_EQ(sent.size(), 1) << row.name;
        QStringList names = Standin::fieldNames(sent[0]);
        names.sort();
        EXPECT_EQ(names, row.fields) << row.name;
        QString const password = Standin::field(sent[0], "password");
        // The password is either absent, for the token sign-ins, or exactly the typed text, space
        // included.
        EXPECT_TRUE(password.isEmpty() || password == "demo-pass 1") << row.name;
        // The rows show the referral is sent for email registration and user name login, but not
        // for the two token sign-ins even though FRIEND was set on them.
        if (names.contains("referral")) {
            EXPECT_EQ(Standin::field(sent[0], "referral"), "FRIEND");
        }
        if (names.contains("apple_id_token")) {
            EXPECT_EQ(Standin::field(sent[0], "apple_id_token"), "apple-token");
        }
        if (names.contains("google_id_token")) {
            EXPECT_EQ(Standin::field(sent[0], "google_id_token"), "google-token");
        }
    }
}

TEST_F(BaseAccountRequestTest, FreeAndLoginBasicAccountsAreStoredWithoutTheNetwork)
{
    // Statistics stored beforehand must survive both offline sign-ins; this is checked after the
    // loop.
    auto const statistics = VPNStatisticsModel::create(VPNStatisticsEntryModel(10, 5, 1), std::nullopt);
    store->storeVPNStatisticsModel(statistics);
    for (auto const& account : { freeAccount(), loginBasicAccount() }) {
        // The stored account is cleared first, so the account fetched below can only have come
        // from this request.
        store->storeAccountModel(std::nullopt);
        LoginRequest request(&manager, store, account, nullptr);
        EXPECT_EQ(run(request).signal, "valid");
        EXPECT_EQ(store->fetchAccountModel(), account);
    }
    EXPECT_EQ(store->fetchVPNStatisticsModel(), statistics);
    // An empty log means neither sign-in reached the service.
    EXPECT_EQ(standin.log().size(), 0);
}

TEST_F(BaseAccountRequestTest, AnAcceptedReplyStoresTheAccountThenTheUsageThenReportsValid)
{
    QStringList events;
    // Records store signals and the verdict in the order they fire; the verdict must come after
    // the account, the available configurations and the statistics are stored.
    QObject::connect(store, &SettingsManager::accountModelChanged, [&] { events << "account"; });
    QObject::connect(store, &SettingsManager::availableConfigurationsListModelChanged, [&] { events << "available"; });
    QObject::connect(store, &SettingsManager::vpnStatisticsModelChanged, [&] { events << "statistics"; });
    LoginRequest request(&manager, store, emailAccount("Demo@Lumatrel.Test"), nullptr);
    QObject::connect(&request, &BaseAccountRequest::accountValid, [&] { events << "valid"; });

    EXPECT_EQ(run(request).signal, "valid");
    EXPECT_EQ(events, (QStringList { "account", "available", "statistics", "valid" }));

    auto const stored = store->fetchAccountModel();
    ASSERT_TRUE(stored);
    auto const& account = std::get<AccountOnlineModel>(stored->account);
    // The address in the reply's letter case, the password as typed.
    EXPECT_EQ(std::get<AccountEmailInteractiveModel>(account.account),
        AccountEmailInteractiveModel("demo@lumatrel.test", "demo-pass 1"));
    ASSERT_TRUE(account.subscription);
    EXPECT_TRUE(account.subscription->hasSubscription);
    EXPECT_EQ(account.subscription->subscriptionName, std::string("Demo Premium"));
    // 1924991999 is 2030-12-31 23:59:59 taken as UTC, the expiration in demoReply.
    EXPECT_EQ(account.subscription->expirationDate, utc(1924991999));
    EXPECT_EQ(account.subscription->subscriptionUrl, std::string("https://www.lumatrel.com/subscribe"));
    EXPECT_EQ(account.subscription->accountUrl, std::string("https://www.lumatrel.com/account"));
    ASSERT_TRUE(account.openvpn);
    EXPECT_EQ(account.openvpn->username, std::string("lumatrel-test"));
    EXPECT_EQ(account.openvpn->password, std::string("se\"cr\\et pass"));
    // demoReply has no ikev2 member, so none is stored.
    EXPECT_FALSE(account.ikev2);

    auto const statistics = store->fetchVPNStatisticsModel();
    ASSERT_TRUE(statistics);
    // The first two values come from the limit and the used amount: a 360000 s time limit with
    // 3600 s used, and 10737418240 bytes (10 GiB) with 1073741824 (1 GiB) used.
    EXPECT_EQ(statistics->time, VPNStatisticsEntryModel(360000, 3600, 0));
    EXPECT_EQ(statistics->data, VPNStatisticsEntryModel(10737418240ULL, 1073741824ULL, 0));
}

TEST_F(BaseAccountRequestTest, RefusalsStoreNothing)
{
    struct Case
    {
        char const* name;
        AccountModel account;
        QJsonObject reply;
        char const* signal;
        QString text;
    };
    // Two 3000-character messages are joined with a newline and then cut as one text: the first
    // longTextBound - 1 characters and an ellipsis.
    QString const longMessage = word(3000);
    // Entries with an empty or missing message are skipped and the rest are joined, giving
    // "first\nsecond". When no entry has text, the parse-error text is reported even though the
    // reply also carries a matching address.
    QList<Case> const cases {
        { "two messages", emailAccount(),
            QJsonObject { { "errors",
                QJsonArray { QJsonObject { { "error", "a" }, { "message", "first" } },
                    QJsonObject { { "message", "" } }, QJsonObject { { "message", "second" } } } } },
            "invalid", "first\nsecond" },
        { "messages past the bound together", emailAccount(),
            QJsonObject { { "errors",
                QJsonArray {
                    QJsonObject { { "message", longMessage } }, QJsonObject { { "message", longMessage } } } } },
            "invalid", cutTo(longMessage + QLatin1Char('\n') + longMessage, longTextBound) },
        { "errors without text", emailAccount(),
            QJsonObject { { "errors", QJsonArray { QJsonObject { { "error", "a" } }, 5 } },
                { "emailaddress", "demo@lumatrel.test" } },
            "invalid", "Cannot parse server response" },
        { "no address", emailAccount(), demoReply({ { "emailaddress", QJsonValue::Null } }), "invalid",
            "Cannot validate the account" },
        { "someone else", emailAccount(), demoReply({ { "emailaddress", "other@lumatrel.test" } }), "invalid",
            "Cannot validate the account" },
        { "no user name", usernameAccount(), demoReply({ { "username", QJsonValue::Null } }), "invalid",
            "Cannot validate the account" },
    };
    auto const keptAccount = emailAccount("kept@lumatrel.test", "kept");
    auto const keptStatistics = VPNStatisticsModel::create(VPNStatisticsEntryModel(10, 5, 1), std::nullopt);
    for (auto const& row : cases) {
        // A known account and statistics are stored before every row and compared afterwards, so
        // any write by a refused request shows.
        store->storeAccountModel(keptAccount);
        store->storeVPNStatisticsModel(keptStatistics);
        Outcome const outcome = login(row.account, row.reply);
        EXPECT_EQ(outcome.signal, row.signal) << row.name;
        EXPECT_EQ(outcome.text, row.text) << row.name;
        EXPECT_EQ(store->fetchAccountModel(), keptAccount) << row.name;
        EXPECT_EQ(store->fetchVPNStatisticsModel(), keptStatistics) << row.name;
    }
}

TEST_F(BaseAccountRequestTest, ANetworkErrorKeepsTheStoredAccount)
{
    store->storeAccountModel(emailAccount());
    // A 404 at /account and a 200 whose body is a JSON array rather than an object at /login are
    // both expected to end as network errors.
    ASSERT_TRUE(standin.script("api", "/account", { Standin::body(404, "gone") }));
    ASSERT_TRUE(standin.script("api", "/login", { Standin::body(200, "[]") }));
    AccountRequest check(&manager, store, emailAccount(), nullptr);
    Outcome const checked = run(check);
    EXPECT_EQ(checked.signal, "network");
    EXPECT_EQ(checked.text, "Cannot validate the account");
    LoginRequest login(&manager, store, emailAccount(), nullptr);
    EXPECT_EQ(run(login).signal, "network");
    // Neither failure touched the account stored at the start.
    EXPECT_EQ(store->fetchAccountModel(), emailAccount());
}

TEST_F(BaseAccountRequestTest, ALateAccountReplySignsNobodyBackIn)
{
    struct Case
    {
        char const* name;
        std::optional<AccountModel> storedMeanwhile;
        // asked defaults to emailAccount(); only the last row asks as the user name sign-in.
        AccountModel asked = emailAccount();
    };
    QList<Case> const cases {
        { "signed out", std::nullopt },
        { "another account", emailAccount("other@lumatrel.test", "other") },
        { "another kind", appleAccount() },
        // Signed out and in again as the same user with a new password: the check was asked for the
        // old sign-in, so its verdict and its password are not the new one's.
        { "the same user signed in again", emailAccount("demo@lumatrel.test", "new pass") },
        { "the same user signed in again by name",
            online(AccountUsernameInteractiveModel("demo", std::string("demo@lumatrel.test"), "new pass")),
            usernameAccount() },
    };
    // A late refusal is no verdict on whoever is signed in now: it must not sign them out.
    QList<QPair<char const*, QJsonObject>> const replies {
        { "accepted", demoReply() },
        { "refused", QJsonObject { { "errors", QJsonArray { QJsonObject { { "message", "Account blocked" } } } } } },
        { "another user's", demoReply({ { "emailaddress", "other@lumatrel.test" } }) },
    };
    for (auto const& reply : replies) {
        for (auto const& row : cases) {
            store->storeAccountModel(row.asked);
            // Statistics are cleared, so any that appear afterwards could only come from the late
            // reply.
            store->storeVPNStatisticsModel(std::nullopt);
            // The reply is scripted with until_release and goes out only after standin.release(),
            // which lets the test change who is stored while the request waits.
            ASSERT_TRUE(standin.script("api", "/account",
                { QJsonObject { { "until_release", true }, { "status", 200 }, { "json", reply.second } } }));
            AccountRequest request(&manager, store, row.asked, nullptr);
            QSignalSpy network(&request, &BaseAccountRequest::networkError);
            QSignalSpy valid(&request, &BaseAccountRequest::accountValid);
            QSignalSpy invalid(&request, &BaseAccountRequest::accountInvalid);
            request.execute();
            // Waits until the service has the request, so the swap falls between request and
            // reply.
            ASSERT_TRUE(waitFor([&] { return standin.requests("/account").size() == 1; }));
            store->storeAccountModel(row.storedMeanwhile);
            ASSERT_TRUE(standin.release());
            // Whatever the reply (accepted, refused or another user's), the outcome must be one
            // network error with the validation text. The account swapped in stays and no
            // statistics are written.
            ASSERT_TRUE(waitFor([&] { return network.count() + valid.count() + invalid.count() > 0; }));
            EXPECT_EQ(invalid.count(), 0) << reply.first << ", " << row.name;
            ASSERT_EQ(network.count(), 1) << reply.first << ", " << row.name;
            EXPECT_EQ(network.value(0).value(0).toString(), "Cannot validate the account");
            EXPECT_EQ(store->fetchAccountModel(), row.storedMeanwhile) << reply.first << ", " << row.name;
            EXPECT_FALSE(store->fetchVPNStatisticsModel()) << reply.first << ", " << row.name;
            ASSERT_TRUE(standin.reset());
        }
    }

    // Still signed in as the same user, in another letter case: the check stores its reply.
    store->storeAccountModel(emailAccount("DEMO@lumatrel.test"));
    AccountRequest request(&manager, store, emailAccount("DEMO@lumatrel.test"), nullptr);
    EXPECT_EQ(run(request).signal, "valid");
    // The address is stored in the reply's lower case, although the sign-in used upper case.
    EXPECT_EQ(std::get<AccountEmailInteractiveModel>(
                  std::get<AccountOnlineModel>(store->fetchAccountModel()->account).account)
                  .email,
        "demo@lumatrel.test");
}

TEST_F(BaseAccountRequestTest, MissingOrOddPartsOfAnAcceptedReply)
{
    store->storeAccountModel(emailAccount());
    // Fetches again on every call, so each check reads what the latest login stored.
    auto storedAccount = [&] { return std::get<AccountOnlineModel>(store->fetchAccountModel()->account); };

    // "errors" empty is no refusal; "subscription": null still means a subscription.
    ASSERT_EQ(login(emailAccount(), demoReply({ { "errors", QJsonArray() } })).signal, "valid");
    QJsonObject nullSubscription = demoReply();
    nullSubscription.insert("subscription", QJsonValue::Null);
    ASSERT_EQ(login(emailAccount(), nullSubscription).signal, "valid");
    ASSERT_TRUE(storedAccount().subscription);
    EXPECT_TRUE(storedAccount().subscription->hasSubscription);
    EXPECT_FALSE(storedAccount().subscription->subscriptionName);
    EXPECT_FALSE(storedAccount().subscription->expirationDate);
    // A null subscription gives no limits, so no statistics are stored even though demoReply
    // reports usage.
    EXPECT_FALSE(store->fetchVPNStatisticsModel());

    // Nothing about a subscription or credentials removes what was stored.
    QJsonObject bare { { "emailaddress", "demo@lumatrel.test" }, { "timeutilized", 99 } };
    ASSERT_EQ(login(emailAccount(), bare).signal, "valid");
    // After this reply the stored account has neither subscription nor OpenVPN credentials. With
    // no limits, timeutilized 99 alone stores no statistics either.
    EXPECT_FALSE(storedAccount().subscription);
    EXPECT_FALSE(storedAccount().openvpn);
    EXPECT_FALSE(store->fetchVPNStatisticsModel());

    // Apple and Google sign-ins need no identity member.
    ASSERT_EQ(login(appleAccount(), QJsonObject { { "ikev2", QJsonObject { { "password", "p" } } } }).signal, "valid");
    ASSERT_TRUE(std::get<AccountOnlineModel>(store->fetchAccountModel()->account).ikev2);
    ASSERT_EQ(login(googleAccount(), QJsonObject()).signal, "valid");
}

TEST_F(BaseAccountRequestTest, ExpiryDatesAreUtcAndCountsNeverNegative)
{
    // Berlin time makes a reading in local time differ from the expected UTC values; the zone is
    // set back to UTC after the date cases.
    StoreTestSupport::useTimeZone("Europe/Berlin");
    struct Case
    {
        char const* expiration;
        std::optional<qint64> seconds;
    } const cases[] = {
        { "2030-01-31 23:59:59", 1896134399 },
        // The hour Berlin skips in spring is an ordinary UTC time.
        { "2024-03-31 02:30:00", 1711852200 },
        { "1969-12-31 23:59:59", 0 },
        { "2200-01-01 00:00:00", 4294967295LL },
        { "2030-01-31T23:59:59", std::nullopt },
        { "2030-01-31 23:59", std::nullopt },
        { "2030-02-30 10:00:00", std::nullopt },
        { "", std::nullopt },
    };
    for (auto const& row : cases) {
        QJsonObject subscription { { "expiration", row.expiration } };
        ASSERT_EQ(login(emailAccount(), demoReply({ { "subscription", subscription } })).signal, "valid");
        auto const account = std::get<AccountOnlineModel>(store->fetchAccountModel()->account);
        ASSERT_TRUE(account.subscription) << row.expiration;
        if (row.seconds) {
            EXPECT_EQ(account.subscription->expirationDate, utc(*row.seconds)) << row.expiration;
        } else {
            EXPECT_FALSE(account.subscription->expirationDate) << row.expiration;
        }
    }
    StoreTestSupport::useTimeZone("UTC");

    // 2^53, 9007199254740992, is the largest count kept.
    std::uint64_t const largestCount = std::uint64_t(1) << 53;
    struct Counts
    {
        QJsonValue timelimit, timeutilized, datalimit, datautilized;
        std::optional<VPNStatisticsEntryModel> time, data;
    };
    // Negative used amounts become 0. A limit that is -1, 0 or not a number gives no entry at all.
    // Numeric strings are read as numbers and fractions are dropped, so 1.5 becomes 1 and 2.5
    // becomes 2. Anything above 2^53, as a number or a string, is capped at 2^53, while 2^53
    // itself is kept.
    QList<Counts> const counts {
        { 3600, QJsonValue(), QJsonValue(), QJsonValue(), VPNStatisticsEntryModel(3600, 0, 0), std::nullopt },
        { 3600, -5, 100, -1, VPNStatisticsEntryModel(3600, 0, 0), VPNStatisticsEntryModel(100, 0, 0) },
        { -1, 10, "200", "20", std::nullopt, VPNStatisticsEntryModel(200, 20, 0) },
        { 0, 10, 0, 10, std::nullopt, std::nullopt },
        { "many", 1, 1.5, 2.5, std::nullopt, VPNStatisticsEntryModel(1, 2, 0) },
        // The stored file keeps a count as a JSON number: past 2^53 it would read back as another.
        { 1e19, 1e19, "10000000000000000000", "9007199254740993",
            VPNStatisticsEntryModel(largestCount, largestCount, 0),
            VPNStatisticsEntryModel(largestCount, largestCount, 0) },
        { 9007199254740992.0, 5, "9007199254740992", 7, VPNStatisticsEntryModel(largestCount, 5, 0),
            VPNStatisticsEntryModel(largestCount, 7, 0) },
    };
    for (auto const& row : counts) {
        QJsonObject subscription { { "timelimit", row.timelimit }, { "datalimit", row.datalimit } };
        QJsonObject reply = demoReply({ { "subscription", subscription } });
        reply.insert("timeutilized", row.timeutilized);
        reply.insert("datautilized", row.datautilized);
        ASSERT_EQ(login(emailAccount(), reply).signal, "valid");
        auto const statistics = store->fetchVPNStatisticsModel();
        EXPECT_EQ(statistics ? statistics->time : std::nullopt, row.time)
            << QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString();
        EXPECT_EQ(statistics ? statistics->data : std::nullopt, row.data)
            << QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString();
        // What the next start reads from the file is what this one holds.
        SettingsManager reread(store->fileName());
        // A second store on the same file must read back exactly the statistics the first one
        // holds.
        EXPECT_EQ(reread.fetchVPNStatisticsModel(), statistics)
            << QJsonDocument(reply).toJson(QJsonDocument::Compact).toStdString();
    }
}

TEST_F(BaseAccountRequestTest, TheRequestsOwnTextsComeFromTheCatalogue)
{
    struct Case
    {
        char const* catalogue;
        char const* networkError;
        char const* parseError;
    } const cases[] = {
        { ":/vpnlibrary_ru.qm", "Ошибка проверки аккаунта", "Не удаётся разобрать ответ сервера" },
        { ":/vpnlibrary_en.qm", "Cannot validate the account", "Cannot parse server response" },
    };
    for (auto const& row : cases) {
        QTranslator translator;
        // Loads a compiled catalogue from the resources and installs it before the requests, so
        // their texts are looked up in it. It is removed after the row, before the next catalogue
        // is loaded.
        ASSERT_TRUE(translator.load(QString::fromUtf8(row.catalogue))) << row.catalogue;
        QCoreApplication::installTranslator(&translator);
        // /account is scripted with a 503 and then a 404; the expected outcome text is the network
        // error in the catalogue's language.
        ASSERT_TRUE(standin.script("api", "/account", { Standin::body(503, "busy"), Standin::body(404, "gone") }));
        AccountRequest check(&manager, store, emailAccount(), nullptr);
        Outcome const failed = run(check);
        // An errors entry with no message yields the parse-error text, checked in the catalogue's
        // language.
        Outcome const refused = login(emailAccount(), QJsonObject { { "errors", QJsonArray { QJsonObject() } } });
        QCoreApplication::removeTranslator(&translator);
        EXPECT_EQ(failed.text, QString::fromUtf8(row.networkError)) << row.catalogue;
        EXPECT_EQ(refused.text, QString::fromUtf8(row.parseError)) << row.catalogue;
    }
}
