/*
 * Tests PasswordRecoveryRequest against the scripted service, with BackendUrls pointed at it for
 * each test and reset afterwards. run executes one request and counts every passwordRecovered,
 * failed and completed signal. It checks that none fires during execute and that exactly one has
 * fired 20 ms after the first. The cases check the fields sent and how each reply maps to a single
 * outcome and its text.
 */
#include "ApiTestSupport.h"
#include "StandinAccountService.h"
#include "api/BackendUrls.h"
#include "api/NetworkManager.h"
#include "api/PasswordRecoveryRequest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using ApiTestSupport::cutTo;
using ApiTestSupport::longTextBound;
using ApiTestSupport::waitFor;
using ApiTestSupport::word;
using Standin = StandinAccountService;

namespace {

class PasswordRecoveryRequestTest : public StandinFixture
{
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        BackendUrls::setBasesForTesting(standin.apiBase, standin.serviceBase);
    }
    void TearDown() override { BackendUrls::setBasesForTesting({}, {}); }

    // "recovered" or "failed" with its text.
    QPair<QString, QString> run(std::string const& email)
    {
        PasswordRecoveryRequest request(&manager, settings.store.get(), email, nullptr);
        QPair<QString, QString> result;
        int count = 0;
        QObject::connect(&request, &PasswordRecoveryRequest::passwordRecovered, [&](QString message) {
            result = { "recovered", message };
            ++count;
        });
        QObject::connect(&request, &BaseRequest::failed, [&](QString error) {
            result = { "failed", error };
            ++count;
        });
        QObject::connect(&request, &BaseRequest::completed, [&] { ++count; });
        request.execute();
        // Nothing may be emitted from inside execute itself.
        EXPECT_EQ(count, 0);
        EXPECT_TRUE(waitFor([&] { return count > 0; }));
        // The short wait lets any second signal arrive before the count is checked.
        QTest::qWait(20);
        EXPECT_EQ(count, 1);
        return result;
    }

    NetworkManager manager;
    ApiTestSupport::TemporaryStore settings;
};

} // namespace

TEST_F(PasswordRecoveryRequestTest, SendsTheAddressAndTheCommonFieldsOnly)
{
    auto const result = run("Demo@Lumatrel.test");
    EXPECT_EQ(result.first, "recovered");
    // The message carries the address in lower case, while the field sent keeps it as typed.
    EXPECT_TRUE(result.second.contains("demo@lumatrel.test")) << result.second.toStdString();
    auto const sent = standin.requests("/recover");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(Standin::fieldNames(sent[0]),
        (QStringList { "deviceid", "emailaddress", "language", "platform", "provider", "subplatform", "version" }));
    EXPECT_EQ(Standin::field(sent[0], "emailaddress"), "Demo@Lumatrel.test");
}

TEST_F(PasswordRecoveryRequestTest, RepliesGiveOneOutcome)
{
    struct Case
    {
        char const* name;
        QJsonObject reply;
        char const* signal;
        QString text;
    };
    QString const longMessage = word(3000);
    // A non-empty errors array fails even beside a message. An error with no message text is
    // unparsable, and several messages join with newlines. Long text is cut to longTextBound, and
    // joined messages are cut as a whole.
    QList<Case> const cases {
        { "empty errors", QJsonObject { { "errors", QJsonArray() }, { "message", "Check your mail" } }, "recovered",
            "Check your mail" },
        { "no message", QJsonObject(), "recovered", "" },
        { "errors without text",
            QJsonObject { { "errors", QJsonArray { QJsonObject { { "error", "x" } } } }, { "message", "ignored" } },
            "failed", "Cannot parse server response" },
        { "two messages",
            QJsonObject { { "errors",
                QJsonArray { QJsonObject { { "message", "first" } }, QJsonObject { { "message", "second" } } } } },
            "failed", "first\nsecond" },
        { "a message past its bound", QJsonObject { { "message", word(1000000) } }, "recovered",
            cutTo(word(1000000), longTextBound) },
        { "messages past the bound together",
            QJsonObject { { "errors",
                QJsonArray {
                    QJsonObject { { "message", longMessage } }, QJsonObject { { "message", longMessage } } } } },
            "failed", cutTo(longMessage + QLatin1Char('\n') + longMessage, longTextBound) },
    };
    for (auto const& row : cases) {
        ASSERT_TRUE(standin.script("api", "/recover", { Standin::json(200, row.reply) }));
        auto const result = run("demo@lumatrel.test");
        EXPECT_EQ(result.first, row.signal) << row.name;
        EXPECT_EQ(result.second, row.text) << row.name;
    }
    // An HTTP 404 fails with the transport's text, which ends with the reason phrase.
    ASSERT_TRUE(standin.script("api", "/recover", { Standin::body(404, "gone") }));
    auto const failed = run("demo@lumatrel.test");
    EXPECT_EQ(failed.first, "failed");
    EXPECT_TRUE(failed.second.endsWith("server replied: Not Found"));
}
