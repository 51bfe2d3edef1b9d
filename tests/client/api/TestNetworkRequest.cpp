/*
 * Tests NetworkRequest's retry, failure and release rules against a local service that plays back
 * scripted replies per path. Each Exchange posts one named request, parented to the fixture's
 * NetworkManager, and records its completed and failed signals. Outcomes are then compared with
 * the arrival times the service logged per path and with the lines each request wrote to the
 * NETWORK log. A good reply is often scripted after a bad one, so a retry would show up as an
 * extra arrival.
 */
#include "ApiTestSupport.h"
#include "CompressedBodies.h"
#include "LumatrelBuildSettings.h"
#include "StandinAccountService.h"
#include "api/NetworkManager.h"
#include "api/NetworkRequest.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using ApiTestSupport::requestLog;
using ApiTestSupport::waitFor;
using Standin = StandinAccountService;

namespace {

struct Exchange
{
    // The request is held through a QPointer, so the test can see it become null when the request
    // is deleted after its outcome.
    Exchange(NetworkManager& manager, QString const& name, QUrl const& url)
        : request(NetworkRequest::post(&manager, name, url, {}, {}, &manager))
        , completed(request.data(), &NetworkRequest::completed)
        , failed(request.data(), &NetworkRequest::failed)
    {
    }
    // True as soon as either signal has fired; the default 15 s covers three attempts with the
    // one- and two-second pauses between them.
    bool wait(int timeoutMs = 15000)
    {
        return waitFor([this] { return completed.count() + failed.count() > 0; }, timeoutMs);
    }
    QPointer<NetworkRequest> request;
    QSignalSpy completed;
    QSignalSpy failed;
};

// Arrival times in log order, in seconds, used to measure the pauses between attempts.
std::vector<double> arrivalTimes(QList<QJsonObject> const& requests)
{
    std::vector<double> times;
    for (auto const& entry : requests) {
        times.push_back(entry.value("time").toDouble());
    }
    return times;
}

class NetworkRequestTest : public StandinFixture
{
protected:
    void SetUp() override { StandinFixture::SetUp(); }

    QUrl api(QString const& path) const { return QUrl(standin.apiBase + path); }

    // One exchange named `name` against `reply` (then a good one, which must not be asked for): it
    // fails as a reply that cannot be parsed, after a single attempt.
    void expectUnparsableAfterOneAttempt(char const* name, QJsonObject const& reply)
    {
        // The path comes from the name, e.g. "EmptyBody" gives "/EmptyBody".
        QString const path = QStringLiteral("/") + name;
        ASSERT_TRUE(standin.script("api", path, { reply, Standin::json(200, QJsonObject()) }));
        Exchange exchange(manager, name, api(path));
        ASSERT_TRUE(exchange.wait()) << name;
        ASSERT_EQ(exchange.failed.count(), 1) << name;
        EXPECT_EQ(exchange.failed[0][0].toString(), "Cannot parse server response");
        // One arrival means the good reply scripted second was never asked for, so no retry
        // happened.
        EXPECT_EQ(standin.requests(path).size(), 1) << name;
    }

    NetworkManager manager;
};

} // namespace

// All four exchanges run at once, one per retried status, each failing twice before a 200 with
// {"a": 1}.
TEST_F(NetworkRequestTest, OverloadedServersAreRetriedAfterOneThenTwoSeconds)
{
    std::vector<std::unique_ptr<Exchange>> exchanges;
    for (int status : { 500, 502, 503, 504 }) {
        QString const path = QStringLiteral("/retry%1").arg(status);
        ASSERT_TRUE(standin.script("api", path,
            { Standin::body(status, "busy"), Standin::body(status, "busy"),
                Standin::json(200, QJsonObject { { "a", 1 } }) }));
        exchanges.push_back(std::make_unique<Exchange>(manager, QStringLiteral("Retry%1").arg(status), api(path)));
    }
    for (auto& exchange : exchanges) {
        ASSERT_TRUE(exchange->wait());
    }
    for (int index = 0; index < 4; ++index) {
        // Maps index 0..3 to 500, 502, 503 and 504, skipping 501, which is not retried.
        int const status = 500 + (index == 0 ? 0 : index + 1);
        auto& exchange = *exchanges[index];
        ASSERT_EQ(exchange.completed.count(), 1) << status;
        EXPECT_EQ(exchange.failed.count(), 0);
        EXPECT_DOUBLE_EQ(exchange.completed[0][0].toMap().value("a").toDouble(), 1.0);

        auto const times = arrivalTimes(standin.requests(QStringLiteral("/retry%1").arg(status)));
        ASSERT_EQ(times.size(), 3u) << status;
        // The pauses are one then two seconds; each bound leaves room for scheduling, e.g. the
        // first gap may be 0.8 to 2.5 s.
        EXPECT_GE(times[1] - times[0], 0.8) << status;
        EXPECT_LT(times[1] - times[0], 2.5) << status;
        EXPECT_GE(times[2] - times[1], 1.7) << status;
        EXPECT_LT(times[2] - times[1], 3.5) << status;
    }
    QString const name = QStringLiteral("Retry503");
    // Both failures of Retry503 log the same text, so the full list below reuses this second line
    // twice.
    QString const failure = requestLog("NETWORK", name).value(1);
    EXPECT_TRUE(failure.startsWith("Request 'Retry503' failed: ")) << failure.toStdString();
    EXPECT_TRUE(failure.endsWith(" (HTTP status: 503)")) << failure.toStdString();
    // Retry numbers count attempts, so the first restart is "retry no 2" and the last possible one
    // is "retry no 3".
    EXPECT_EQ(requestLog("NETWORK", name),
        (QStringList { "Request 'Retry503' started", failure, "Restart request 'Retry503' in 1 seconds",
            "Request 'Retry503' restarted (retry no 2)", failure, "Restart request 'Retry503' in 2 seconds",
            "Request 'Retry503' restarted (retry no 3)", "Request 'Retry503' succeed" }));
}

// Three 503 replies use up all attempts; the fourth, a 200, must never be requested.
TEST_F(NetworkRequestTest, TheThirdFailureIsFinal)
{
    ASSERT_TRUE(standin.script("api", "/busy",
        { Standin::body(503, "busy"), Standin::body(503, "busy"), Standin::body(503, "busy"),
            Standin::json(200, QJsonObject()) }));
    Exchange exchange(manager, "ThreeTimesBusy", api("/busy"));
    ASSERT_TRUE(exchange.wait());
    ASSERT_EQ(exchange.failed.count(), 1);
    EXPECT_TRUE(exchange.failed[0][0].toString().contains("/busy"));
    EXPECT_EQ(standin.requests("/busy").size(), 3);
    QStringList const lines = requestLog("NETWORK", "ThreeTimesBusy");
    // Start, then failure, pause and restart twice, then the final failure: eight lines.
    EXPECT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines.last().endsWith("(HTTP status: 503)")) << lines.last().toStdString();
}

TEST_F(NetworkRequestTest, OtherFailuresAreNotRetried)
{
    // Listening and then closing yields a local port that refuses connections, for a failure with
    // no HTTP reply at all.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    QUrl const closedPort(QStringLiteral("http://127.0.0.1:%1/closed").arg(probe.serverPort()));
    probe.close();

    ASSERT_TRUE(
        standin.script("api", "/missing", { Standin::body(404, "missing"), Standin::json(200, QJsonObject()) }));
    ASSERT_TRUE(
        standin.script("api", "/unimplemented", { Standin::body(501, "no"), Standin::json(200, QJsonObject()) }));
    // A reason phrase is outside text: what looks like a placeholder in it stays as it is.
    ASSERT_TRUE(standin.script("api", "/gone",
        { QJsonObject { { "status", 410 }, { "reason", "Gone %1 for %2" }, { "body", "" } },
            Standin::json(200, QJsonObject()) }));
    Exchange missing(manager, "Missing", api("/missing"));
    Exchange unimplemented(manager, "Unimplemented", api("/unimplemented"));
    Exchange refused(manager, "Refused", closedPort);
    Exchange gone(manager, "Gone", api("/gone"));
    // Each exchange ends in failed only; the arrival counts below show the good second reply was
    // never fetched.
    for (auto* exchange : { &missing, &unimplemented, &refused, &gone }) {
        ASSERT_TRUE(exchange->wait());
        EXPECT_EQ(exchange->failed.count(), 1);
        EXPECT_EQ(exchange->completed.count(), 0);
    }
    EXPECT_TRUE(missing.failed[0][0].toString().endsWith("server replied: Not Found"))
        << missing.failed[0][0].toString().toStdString();
    EXPECT_EQ(standin.requests("/missing").size(), 1);
    EXPECT_EQ(standin.requests("/unimplemented").size(), 1);
    for (char const* name : { "Missing", "Unimplemented", "Refused", "Gone" }) {
        QStringList const lines = requestLog("NETWORK", name);
        EXPECT_EQ(lines.size(), 2) << name;
        EXPECT_TRUE(lines.value(1).contains("failed")) << name;
    }
    EXPECT_TRUE(requestLog("NETWORK", "Missing").value(1).endsWith("(HTTP status: 404)"));
    // A refused connection has no HTTP status, so it is logged as 0.
    EXPECT_TRUE(requestLog("NETWORK", "Refused").value(1).endsWith("(HTTP status: 0)"));
    // The reason phrase must appear word for word, with its %1 and %2 not filled in.
    QString const goneLine = "Request 'Gone' failed: Error transferring " + api("/gone").toString()
        + " - server replied: Gone %1 for %2 (HTTP status: 410)";
    EXPECT_EQ(requestLog("NETWORK", "Gone").value(1).toStdString(), goneLine.toStdString());
}

TEST_F(NetworkRequestTest, OnlyAJsonObjectIsAnAnswer)
{
    struct Case
    {
        char const* name;
        QJsonObject reply;
    };
    // Each reply is a 200 or 204 whose body is not a JSON object.
    QList<Case> const cases {
        { "EmptyBody", Standin::body(200, "") },
        { "NullBody", Standin::body(200, "null") },
        { "ArrayBody", Standin::json(200, QJsonArray { 1, 2 }) },
        { "TextBody", Standin::body(200, "<html>maintenance</html>") },
        { "NoContent", QJsonObject { { "status", 204 } } },
    };
    for (auto const& row : cases) {
        expectUnparsableAfterOneAttempt(row.name, row.reply);
        // Only the start line is logged, so an unparsable answer writes no failure line of its
        // own.
        EXPECT_EQ(
            requestLog("NETWORK", row.name), QStringList { QStringLiteral("Request '%1' started").arg(row.name) });
    }

    // An empty object is still an object, and completes with an empty map.
    ASSERT_TRUE(standin.script("api", "/empty-object", { Standin::json(200, QJsonObject()) }));
    Exchange empty(manager, "EmptyObject", api("/empty-object"));
    ASSERT_TRUE(empty.wait());
    ASSERT_EQ(empty.completed.count(), 1);
    EXPECT_TRUE(empty.completed[0][0].toMap().isEmpty());
}

// A reply past the bound is refused like one that cannot be parsed, whatever its status: asking again
// would not make it smaller. The log names the bound.
TEST_F(NetworkRequestTest, AReplyPastTheBoundIsRefusedWithoutRetry)
{
    struct Case
    {
        char const* name;
        QJsonObject reply;
        int status;
    };
    // The pads, 100 << 20 (104857600) bytes and twice the bound, push each reply past the bound,
    // once with a plain 200 and once with a chunked 503.
    QList<Case> const cases {
        { "Oversized", QJsonObject { { "status", 200 }, { "json", QJsonObject() }, { "pad", 100 << 20 } }, 200 },
        { "OversizedBusy",
            QJsonObject {
                { "status", 503 }, { "body", "busy" }, { "pad", 2 * LUMATREL_REPLY_MAX_BYTES }, { "chunked", true } },
            503 },
    };
    for (auto const& row : cases) {
        expectUnparsableAfterOneAttempt(row.name, row.reply);
        // The failure line names the bound and keeps the reply's own status, 200 or 503.
        EXPECT_EQ(requestLog("NETWORK", row.name),
            (QStringList { QStringLiteral("Request '%1' started").arg(row.name),
                QStringLiteral("Request '%1' failed: Reply larger than %2 bytes (HTTP status: %3)")
                    .arg(row.name, QString::number(LUMATREL_REPLY_MAX_BYTES), QString::number(row.status)) }));
    }
}

// So is a compressed reply that is not one whole stream, or whose compressed bytes pass the bound.
TEST_F(NetworkRequestTest, ABrokenCompressedReplyIsRefusedWithoutRetry)
{
    QByteArray const gzipped = CompressedBodies::gzip(R"({"a": 1})");
    auto const encoded = [](QByteArray const& bytes, QJsonObject const& more = {}) {
        return CompressedBodies::encodedReply(bytes, QStringLiteral("gzip"), more);
    };
    struct Case
    {
        char const* name;
        QJsonObject reply;
        QString error;
    };
    // CutShort drops the stream's last 8 bytes, the gzip trailer; RunsOn pads a whole stream with
    // 1 MiB more; NothingInflated sends empty blocks whose compressed size alone is twice the
    // bound.
    QList<Case> const cases {
        { "CutShort", encoded(gzipped.chopped(8)), "Corrupt compressed reply" },
        { "RunsOn", encoded(gzipped, { { "pad", 1 << 20 } }), "Corrupt compressed reply" },
        { "NothingInflated", CompressedBodies::emptyBlocksReply(2 * LUMATREL_REPLY_MAX_BYTES, { { "chunked", true } }),
            QStringLiteral("Reply larger than %1 bytes").arg(LUMATREL_REPLY_MAX_BYTES) },
    };
    for (auto const& row : cases) {
        expectUnparsableAfterOneAttempt(row.name, row.reply);
        EXPECT_EQ(requestLog("NETWORK", row.name),
            (QStringList { QStringLiteral("Request '%1' started").arg(row.name),
                QStringLiteral("Request '%1' failed: %2 (HTTP status: 200)").arg(row.name, row.error) }));
    }
}

TEST_F(NetworkRequestTest, StartsOnTheNextTurnAndIsReleasedAfterItsOutcome)
{
    // This path is answered without any script, so the request completes.
    Exchange exchange(manager, "Released", QUrl(standin.serviceBase + "/provision"));
    NetworkRequest const* const request = exchange.request.data();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->parent(), &manager);
    // No log line yet: the request starts on a later turn of the event loop, not when it is
    // created.
    EXPECT_TRUE(requestLog("NETWORK", "Released").isEmpty());
    ASSERT_TRUE(exchange.wait());
    EXPECT_EQ(exchange.completed.count(), 1);
    // After its outcome the request is deleted, which turns the QPointer null.
    EXPECT_TRUE(waitFor([&] { return exchange.request.isNull(); }));
}

TEST_F(NetworkRequestTest, AServerThatNeverAnswersIsCutAfterTenSecondsThreeTimes)
{
    // Each hold lasts 15 s, longer than the 10 s cut, so every attempt is cancelled.
    ASSERT_TRUE(standin.script("api", "/silent", { Standin::hold(15), Standin::hold(15), Standin::hold(15) }));
    QElapsedTimer clock;
    clock.start();
    Exchange exchange(manager, "Silent", api("/silent"));
    ASSERT_TRUE(exchange.wait(45000));
    double const elapsed = clock.elapsed() / 1000.0;
    ASSERT_EQ(exchange.failed.count(), 1);
    EXPECT_EQ(exchange.failed[0][0].toString(), "Operation canceled");
    // About 10 + 1 + 10 + 2 + 10 = 33 s are expected; the bounds allow 32.5 to 40.
    EXPECT_GE(elapsed, 32.5);
    EXPECT_LT(elapsed, 40.0);

    auto const times = arrivalTimes(standin.requests("/silent"));
    ASSERT_EQ(times.size(), 3u);
    // Each gap is the 10 s cut plus the pause: 1 s, then 2 s.
    EXPECT_NEAR(times[1] - times[0], 11.0, 1.5);
    EXPECT_NEAR(times[2] - times[1], 12.0, 1.5);
    QStringList const lines = requestLog("NETWORK", "Silent");
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[1], "Request 'Silent' failed: Operation canceled (HTTP status: 0)");
}
