/*
 * Runs ConnectRequest against the standin service that StandinFixture starts, and checks that each
 * execution ends in exactly one outcome, delivered only after execute() returns: completed, failed
 * with a text, or completedWithError with a title, a message and parallel lists of button titles
 * and actions. SetUp points BackendUrls at the standin's api and service bases, and TearDown
 * clears them again. run() feeds all three signals into one Result and counts them, so a doubled
 * or missing outcome shows up. The cases check the form fields each sign-in kind sends to
 * /connect, how each shape of the "errors" reply maps to an outcome, and how transport failures
 * and overlong texts are cut to the shared text bounds.
 */
#include "AccountTestSupport.h"
#include "ApiTestSupport.h"
#include "StandinAccountService.h"
#include "api/BackendUrls.h"
#include "api/ConnectRequest.h"
#include "api/NetworkManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace AccountTestSupport;
using ApiTestSupport::cutTo;
using ApiTestSupport::longTextBound;
using ApiTestSupport::shortTextBound;
using ApiTestSupport::waitFor;
using ApiTestSupport::word;
using Standin = StandinAccountService;

namespace {

// The one configuration every request in this file sends; its name "demo-1" is what the
// "configuration" form field is checked against.
ConfigurationModel const configuration("demo-1", "Demo server", "nl", ConfigurationFlags::None, {},
    ConfigurationOpenVPNModel("client\n", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        ConfigurationOpenVPNFlags::None));

// Outcome of one run(); signal stays "none" if no outcome arrives, and count totals every outcome
// signal, so 2 means the request reported twice.
struct Result
{
    QString signal = QStringLiteral("none");
    QString title, message;
    QStringList titles, actions;
    int count = 0;
};

class ConnectRequestTest : public StandinFixture
{
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        // Both bases must point at the standin before any request is built, or the requests would
        // go to the configured backend.
        BackendUrls::setBasesForTesting(standin.apiBase, standin.serviceBase);
    }
    // Empties the bases so that no later test reuses this fixture's standin addresses.
    void TearDown() override { BackendUrls::setBasesForTesting({}, {}); }

    // Builds the request on the stack, so it lives only as long as this call; the outcome must
    // arrive inside the wait below or it is never seen.
    Result run(AccountModel const& account)
    {
        ConnectRequest request(&manager, settings.store.get(), account, configuration, nullptr);
        Result result;
        QObject::connect(&request, &BaseRequest::completed, [&] {
            result.signal = "completed";
            ++result.count;
        });
        QObject::connect(&request, &BaseRequest::failed, [&](QString error) {
            result.signal = "failed";
            result.message = error;
            ++result.count;
        });
        QObject::connect(&request, &ConnectRequest::completedWithError,
            [&](QString title, QString message, QStringList titles, QStringList actions) {
                // completedWithError replaces the whole Result, but it carries the count forward
                // so that a second signal still raises it.
                result = { "refused", title, message, titles, actions, result.count + 1 };
            });
        request.execute();
        // A count above zero here means a signal fired synchronously, before any handler outside
        // execute() could have been connected.
        EXPECT_EQ(result.count, 0) << "an outcome came from inside execute()";
        EXPECT_TRUE(waitFor([&] { return result.count > 0; }));
        // The 20 ms pause gives a second, late outcome time to arrive before the count is checked.
        QTest::qWait(20);
        EXPECT_EQ(result.count, 1);
        return result;
    }

    NetworkManager manager;
    ApiTestSupport::TemporaryStore settings;
};

QJsonObject error(QString const& title, QString const& message, QJsonArray const& actions)
{
    return QJsonObject { { "title", title }, { "message", message }, { "actions", actions } };
}

QJsonObject action(QString const& title, QString const& action)
{
    return QJsonObject { { "title", title }, { "action", action } };
}

} // namespace

// These two account kinds complete without the standin logging any request, so no /connect
// exchange is made for them.
TEST_F(ConnectRequestTest, FreeAndLoginBasicAccountsMayConnectWithoutAsking)
{
    EXPECT_EQ(run(freeAccount()).signal, "completed");
    EXPECT_EQ(run(loginBasicAccount()).signal, "completed");
    EXPECT_EQ(standin.log().size(), 0);
}

// Each sign-in kind must send six common fields, the configuration, and only the credentials that
// belong to it.
TEST_F(ConnectRequestTest, EachSignInSendsTheConfigurationAndItsOwnCredentials)
{
    struct Case
    {
        AccountModel account;
        QStringList fields;
    };
    QList<Case> const cases {
        { emailAccount(), { "configuration", "emailaddress", "password" } },
        { usernameAccount(), { "configuration", "password", "username" } },
        { appleAccount(), { "apple_id_token", "configuration" } },
        { googleAccount(), { "configuration", "google_id_token" } },
    };
    // The reset before each row means requests("/connect") holds only that row's request, so size
    // 1 proves exactly one exchange.
    for (auto const& row : cases) {
        ASSERT_TRUE(standin.reset());
        EXPECT_EQ(run(row.account).signal, "completed");
        auto const sent = standin.requests("/connect");
        ASSERT_EQ(sent.size(), 1);
        QStringList names = Standin::fieldNames(sent[0]);
        for (auto const& common : { "deviceid", "language", "platform", "provider", "subplatform", "version" }) {
            // removeOne fails when the field is missing, and it removes only one copy, so a
            // repeated common field would be left over and fail the comparison below.
            EXPECT_TRUE(names.removeOne(common)) << common;
        }
        // The comparison checks order as well as names; each expected list is written in
        // alphabetical order.
        EXPECT_EQ(names, row.fields);
        EXPECT_EQ(Standin::field(sent[0], "configuration"), "demo-1");
    }
    // No reset follows the last row, so sent[0] is the Google sign-in's request, and its token
    // must be passed through unchanged.
    auto const sent = standin.requests("/connect");
    EXPECT_EQ(Standin::field(sent[0], "google_id_token"), "google-token");
}

// Only a JSON array under "errors" can refuse; a missing key, an empty array, a string or a number
// all complete. The first error that has a message is used and the rest are dropped, so in the
// "first without message" row "First" is skipped and "Second" is shown. An action with an empty
// address makes the whole reply fail to parse.
TEST_F(ConnectRequestTest, RepliesGiveOneOutcome)
{
    QJsonArray const buttons { action("Upgrade", "https://www.lumatrel.com/subscribe"), action("Close", "close") };
    struct Case
    {
        char const* name;
        QJsonObject reply;
        char const* signal;
        QString title, message;
        QStringList titles, actions;
    };
    QList<Case> const cases {
        { "no errors", QJsonObject(), "completed", {}, {}, {}, {} },
        { "empty list", QJsonObject { { "errors", QJsonArray() } }, "completed", {}, {}, {}, {} },
        { "a text", QJsonObject { { "errors", "denied" } }, "completed", {}, {}, {}, {} },
        { "a number", QJsonObject { { "errors", 5 } }, "completed", {}, {}, {}, {} },
        { "two complete errors",
            QJsonObject { { "errors",
                QJsonArray { error("Limit", "Your data is used up", buttons), error("Other", "Ignored", {}) } } },
            "refused", "Limit", "Your data is used up", { "Upgrade", "Close" },
            { "https://www.lumatrel.com/subscribe", "close" } },
        { "first without message",
            QJsonObject { { "errors", QJsonArray { error("First", "", buttons), error("Second", "Shown", buttons) } } },
            "refused", "Second", "Shown", { "Upgrade", "Close" }, { "https://www.lumatrel.com/subscribe", "close" } },
        { "an action without address",
            QJsonObject { { "errors", QJsonArray { error("Limit", "Used up", { action("Upgrade", "") }) } } }, "failed",
            "", "Cannot parse server response", {}, {} },
        { "no actions",
            QJsonObject {
                { "errors", QJsonArray { QJsonObject { { "title", "Maintenance" }, { "message", "Back soon" } } } } },
            "refused", "Maintenance", "Back soon", {}, {} },
        { "texts past their bounds",
            QJsonObject {
                { "errors", QJsonArray { error(word(100000), word(1000000), { action(word(100000), "close") }) } } },
            "refused", cutTo(word(100000), shortTextBound), cutTo(word(1000000), longTextBound),
            { cutTo(word(100000), shortTextBound) }, { "close" } },
    };
    for (auto const& row : cases) {
        // One scripted 200 reply per row; each run() consumes it before the next row scripts the
        // next.
        ASSERT_TRUE(standin.script("api", "/connect", { Standin::json(200, row.reply) }));
        Result const result = run(emailAccount());
        EXPECT_EQ(result.signal, QString(row.signal)) << row.name;
        EXPECT_EQ(result.title, row.title) << row.name;
        EXPECT_EQ(result.message, row.message) << row.name;
        EXPECT_EQ(result.titles, row.titles) << row.name;
        EXPECT_EQ(result.actions, row.actions) << row.name;
    }
}

// A 404 fails with the transport's text, which ends with the reply's reason phrase.
TEST_F(ConnectRequestTest, ATransportFailureCarriesItsText)
{
    ASSERT_TRUE(standin.script("api", "/connect", { Standin::body(404, "gone") }));
    Result const result = run(emailAccount());
    EXPECT_EQ(result.signal, "failed");
    EXPECT_TRUE(result.message.endsWith("server replied: Not Found")) << result.message.toStdString();

    // The reason phrase is the server's own text, of any length.
    QJsonObject longReason = Standin::body(404, "gone");
    // The reason is replaced by a single word of a million characters.
    longReason.insert("reason", word(1000000));
    ASSERT_TRUE(standin.script("api", "/connect", { longReason }));
    Result const cut = run(emailAccount());
    EXPECT_EQ(cut.signal, "failed");
    // The failure text is cut to exactly longTextBound and still keeps its opening words, so the
    // cut is made at the end.
    EXPECT_EQ(cut.message.size(), longTextBound);
    EXPECT_TRUE(cut.message.startsWith("Error transferring ")) << cut.message.left(100).toStdString();
}
