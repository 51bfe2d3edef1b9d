/*
 * Tests NetworkManagerQA, a static table of simulated exchanges that NetworkManager consults while
 * the table is enabled. Each entry has a method and an address, may be once-only, may carry
 * parameter rules, and sets the reply. A call that no entry matches throws std::runtime_error from
 * post() or get() itself. exchange() drives one call: it checks that the operation is parented to
 * the manager and has no answer yet, waits for one, copies it into an Answer, and deletes the
 * operation. enable() clears the table while disable() keeps it, so TearDown enables, then
 * disables, to leave the table empty and off for the next test.
 */
#include "ApiTestSupport.h"
#include "api/NetworkManager.h"
#include "api/NetworkManagerQA.h"
#include "api/NetworkOperation.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <stdexcept>

using ApiTestSupport::waitFor;

namespace {

QUrl const loginUrl(QStringLiteral("https://api.example.invalid/login"));

// status stays -1 and succeeded stays false when neither signal arrives before the wait ends.
struct Answer
{
    bool succeeded = false;
    int status = -1;
    QByteArray data;
    QString error;
};

// The outcome of one simulated exchange; the table must answer it (a throw fails the test here,
// never inside the event loop).
Answer exchange(NetworkManager& manager, bool post, QUrl const& url, QMap<QString, QString> const& params = {})
{
    NetworkOperation* operation = post ? manager.post(url, {}, params) : manager.get(url, {}, params);
    // Operations answered from the table are parented to the manager.
    EXPECT_EQ(operation->parent(), &manager);
    QSignalSpy succeeded(operation, &NetworkOperation::operationSucceed);
    QSignalSpy failed(operation, &NetworkOperation::operationFailed);
    // Checked before the wait: an answer already present would have been emitted inside post() or
    // get().
    EXPECT_EQ(succeeded.count() + failed.count(), 0) << "answered inside the call";
    EXPECT_TRUE(waitFor([&] { return succeeded.count() + failed.count() > 0; }));
    Answer answer;
    if (!succeeded.isEmpty()) {
        answer.succeeded = true;
        answer.status = succeeded[0][0].toInt();
        answer.data = succeeded[0][1].toByteArray();
    } else if (!failed.isEmpty()) {
        answer.status = failed[0][0].toInt();
        answer.error = failed[0][1].toString();
        // A simulated failure is expected with the third argument false.
        EXPECT_FALSE(failed[0][2].toBool());
    }
    // The operation is freed here instead of living on as a child of the manager for the rest of
    // the test.
    delete operation;
    return answer;
}

class NetworkManagerQATest : public ::testing::Test
{
protected:
    void SetUp() override { NetworkManagerQA::enable(); }
    void TearDown() override
    {
        NetworkManagerQA::enable();
        NetworkManagerQA::disable();
    }

    NetworkManager manager;
};

} // namespace

// 200, 204 and 299 succeed with the body; 199, 300, 404 and 500 fail with status and text; in both
// cases status is kept.
TEST_F(NetworkManagerQATest, SimulatedStatusesOutsideTwoHundredsFail)
{
    struct Case
    {
        int status;
        bool succeeds;
    } const cases[] = { { 200, true }, { 204, true }, { 299, true }, { 199, false }, { 300, false }, { 404, false },
        { 500, false } };
    for (auto const& row : cases) {
        NetworkManagerQA::postOnce(loginUrl).returnError(row.status).returnText(QStringLiteral("body"));
        Answer const answer = exchange(manager, true, loginUrl);
        EXPECT_EQ(answer.succeeded, row.succeeds) << row.status;
        EXPECT_EQ(answer.status, row.status);
        if (row.succeeds) {
            EXPECT_EQ(answer.data, "body");
        } else {
            // Simulated failures use the text "HTTP Status: " followed by the number, so 404 gives
            // "HTTP Status: 404".
            EXPECT_EQ(answer.error, QStringLiteral("HTTP Status: %1").arg(row.status));
        }
    }
}

// A once-only entry answers first and is then removed, so later calls fall through to the lasting
// entry; the table ends with one entry.
TEST_F(NetworkManagerQATest, OnceOnlyMocksAnswerOnceThenTheNextMatchingOne)
{
    NetworkManagerQA::postOnce(loginUrl).returnText(QStringLiteral("first"));
    NetworkManagerQA::post(loginUrl).returnText(QStringLiteral("always"));
    EXPECT_EQ(exchange(manager, true, loginUrl).data, "first");
    EXPECT_EQ(exchange(manager, true, loginUrl).data, "always");
    EXPECT_EQ(exchange(manager, true, loginUrl).data, "always");
    EXPECT_EQ(NetworkManagerQA::requests.size(), 1u);

    // enable() empties the table; the once-only GET answers with 404, and the next identical GET
    // finds no entry and throws.
    NetworkManagerQA::enable();
    EXPECT_TRUE(NetworkManagerQA::requests.empty());
    NetworkManagerQA::getOnce(loginUrl).returnNotFoundError();
    EXPECT_EQ(exchange(manager, false, loginUrl).status, 404);
    EXPECT_THROW(manager.get(loginUrl, {}, {}), std::runtime_error);
}

// withoutParam matches only when "node" is absent, and withParam when it equals "n1"; other
// parameters may come alongside either. setParams needs node=n2. The GET entry has no parameter
// rule, so any parameters match.
TEST_F(NetworkManagerQATest, MocksMatchMethodAddressAndParameters)
{
    NetworkManagerQA::post(loginUrl).withoutParam(QStringLiteral("node")).returnText(QStringLiteral("no node"));
    NetworkManagerQA::post(loginUrl)
        .withParam(QStringLiteral("node"), QStringLiteral("n1"))
        .returnText(QStringLiteral("node n1"));
    NetworkManagerQA::post(loginUrl)
        .setParams({ { QStringLiteral("node"), QStringLiteral("n2") } })
        .returnInternalServerError();
    NetworkManagerQA::get(loginUrl).returnJson({ { QStringLiteral("a"), 1 } });

    EXPECT_EQ(exchange(manager, true, loginUrl, { { "other", "x" } }).data, "no node");
    EXPECT_EQ(exchange(manager, true, loginUrl, { { "node", "n1" }, { "other", "x" } }).data, "node n1");
    EXPECT_EQ(exchange(manager, true, loginUrl, { { "node", "n2" } }).status, 500);
    Answer const get = exchange(manager, false, loginUrl, { { "node", "n3" } });
    // returnJson gives the map as indented JSON text.
    EXPECT_EQ(get.data, QJsonDocument::fromVariant(QVariantMap { { "a", 1 } }).toJson(QJsonDocument::Indented));

    // node=n3 matches none of the POST rules, and another address matches no entry, so both calls
    // throw.
    EXPECT_THROW(manager.post(loginUrl, {}, { { "node", "n3" } }), std::runtime_error);
    EXPECT_THROW(manager.post(QUrl(QStringLiteral("https://api.example.invalid/account")), {}, {}), std::runtime_error);
}

TEST_F(NetworkManagerQATest, AnEmptyTableAnswersNothingAndDisablingKeepsTheTable)
{
    // An empty table throws at once, rather than failing through a signal.
    EXPECT_THROW(manager.post(loginUrl, {}, {}), std::runtime_error);
    NetworkManagerQA::post(loginUrl);
    // disable() turns the table off but keeps the entry just registered.
    NetworkManagerQA::disable();
    EXPECT_FALSE(NetworkManagerQA::enabled);
    EXPECT_EQ(NetworkManagerQA::requests.size(), 1u);
}

// The text for an unmatched exchange names the method, the address and empty header parameters. It
// keeps the email address but not the values of the password, the token fields, provider or
// deviceid.
TEST(NetworkManagerQAText, AnUnregisteredExchangeIsDescribedWithoutSecrets)
{
    QString const text = NetworkManagerQA::unregisteredText(true, loginUrl, {},
        { { "emailaddress", "user@example.com" }, { "password", "hunter2" }, { "apple_id_token", "apple-secret" },
            { "google_id_token", "google-secret" }, { "provider", "0123456789abcdef0123" },
            { "deviceid", "device-secret" } });
    EXPECT_TRUE(text.startsWith(QStringLiteral("HTTP POST request 'https://api.example.invalid/login' is not "
                                               "registered. Headers parameters:\n{\n}\n\n Request parameters:\n{")))
        << text.toStdString();
    EXPECT_TRUE(text.contains("user@example.com"));
    for (char const* secret : { "hunter2", "apple-secret", "google-secret", "0123456789abcdef0123", "device-secret" }) {
        EXPECT_FALSE(text.contains(QString::fromLatin1(secret))) << secret;
    }
    // With the first argument false the method is reported as GET.
    EXPECT_TRUE(NetworkManagerQA::unregisteredText(false, loginUrl, {}, {}).startsWith("HTTP GET request"));
}
