/*
 * Tests NetworkManager's form encoding, and the NetworkOperation objects that post() and get()
 * return, against the standin service. Outcome owns one operation and spies its
 * operationSucceed(status, body) and operationFailed(status, text, flag) signals; the flag is
 * expected false in every case here. The cases check the body, query and headers that are sent,
 * and how each reply status maps to exactly one outcome. They also cover an unreachable host, the
 * absence of any outcome before the event loop runs, and an operation that outlives its manager.
 * Two tables check that oversized bodies are cut off at a bound, and that a compressed body must
 * be exactly one complete stream.
 */
#include "ApiTestSupport.h"
#include "CompressedBodies.h"
#include "LumatrelBuildSettings.h"
#include "StandinAccountService.h"
#include "api/NetworkManager.h"
#include "api/NetworkOperation.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>

using ApiTestSupport::waitFor;
using namespace CompressedBodies;
using Fields = StandinAccountService::Fields;

namespace {

// Keys and values chosen to break naive encoding: "+", space, "&", "=", "%", "#", non-Latin
// letters, an empty value, and a key with reserved characters; QMap keeps the keys sorted.
QMap<QString, QString> const awkwardForm { { QStringLiteral("name"), QStringLiteral("a+b c&d=e%f#g") },
    { QStringLiteral("ключ"), QStringLiteral("значение") }, { QStringLiteral("Zed"), QStringLiteral("1") },
    { QStringLiteral("empty"), QString() }, { QStringLiteral("a+b &c"), QStringLiteral("x") } };

// Keys in UTF-16 order, each key and value escaped on its own; "+" never stands for a space.
QByteArray const awkwardBody = "Zed=1&a%2Bb%20%26c=x&empty=&name=a%2Bb%20c%26d%3De%25f%23g&"
                               "%D0%BA%D0%BB%D1%8E%D1%87=%D0%B7%D0%BD%D0%B0%D1%87%D0%B5%D0%BD%D0%B8%D0%B5";

// What the standin decodes from awkwardBody; it equals awkwardForm, so encoding and decoding
// round-trip without loss.
Fields const awkwardFields { { "Zed", "1" }, { "a+b &c", "x" }, { "empty", "" }, { "name", "a+b c&d=e%f#g" },
    { "ключ", "значение" } };

// The spies are built from the constructor argument; the unique_ptr member deletes the operation
// when the Outcome goes.
struct Outcome
{
    explicit Outcome(NetworkOperation* operation)
        : operation(operation)
        , succeeded(operation, &NetworkOperation::operationSucceed)
        , failed(operation, &NetworkOperation::operationFailed)
    {
    }
    // True once any outcome arrived within 15 s; it does not check how many arrived.
    bool wait()
    {
        return waitFor([this] { return succeeded.count() + failed.count() > 0; }, 15000);
    }
    std::unique_ptr<NetworkOperation> operation;
    QSignalSpy succeeded;
    QSignalSpy failed;
};

class NetworkManagerTest : public StandinFixture
{
protected:
    void SetUp() override { StandinFixture::SetUp(); }

    QUrl api(QString const& path) const { return QUrl(standin.apiBase + path); }

    NetworkManager manager;
};

} // namespace

TEST(NetworkManagerForm, EncodesEachKeyAndValueOnItsOwnInKeyOrder)
{
    EXPECT_EQ(NetworkManager::encodeForm(awkwardForm), awkwardBody);
    // An empty form encodes to an empty body.
    EXPECT_EQ(NetworkManager::encodeForm({}), QByteArray());
}

TEST_F(NetworkManagerTest, PostSendsTheFormAndTheCommonHeaders)
{
    Outcome outcome(manager.post(api("/echo"), {}, awkwardForm));
    ASSERT_TRUE(outcome.wait());

    auto const sent = standin.requests("/echo");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value("method").toString(), "POST");
    // The sent body must match awkwardBody byte for byte, not just decode to the same fields.
    EXPECT_EQ(sent[0].value("body").toString().toUtf8(), awkwardBody);
    EXPECT_EQ(StandinAccountService::fields(sent[0]), awkwardFields);
    EXPECT_EQ(StandinAccountService::header(sent[0], "Content-Type"), "application/x-www-form-urlencoded");
    // The User-Agent is a fixed product, version and platform string that the tests compare as a
    // whole.
    EXPECT_EQ(StandinAccountService::header(sent[0], "User-Agent"), "Lumatrel/2.21.0 (linux)");
    EXPECT_EQ(StandinAccountService::header(sent[0], "Accept-Encoding"), "gzip, deflate");
}

TEST_F(NetworkManagerTest, PostWithoutParametersSendsAnEmptyBody)
{
    Outcome outcome(manager.post(api("/echo"), {}, {}));
    ASSERT_TRUE(outcome.wait());
    auto const sent = standin.requests("/echo");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value("body").toString(), "");
    // With no parameters the body is empty, with Content-Length 0, but the form Content-Type is
    // still sent.
    EXPECT_EQ(StandinAccountService::header(sent[0], "Content-Length"), "0");
    EXPECT_EQ(StandinAccountService::header(sent[0], "Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(StandinAccountService::header(sent[0], "User-Agent"), "Lumatrel/2.21.0 (linux)");
}

// The "?stale=1" already in each address is dropped: the encoded form becomes the whole query, and
// with no form there is no query at all.
TEST_F(NetworkManagerTest, GetCarriesTheFormAsItsOnlyQuery)
{
    Outcome withForm(manager.get(api("/icons/a.png?stale=1"), {}, awkwardForm));
    Outcome withoutForm(manager.get(api("/icons/b.png?stale=1"), {}, {}));
    ASSERT_TRUE(withForm.wait());
    ASSERT_TRUE(withoutForm.wait());

    auto const first = standin.requests("/icons/a.png");
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].value("method").toString(), "GET");
    EXPECT_EQ(first[0].value("query").toString().toUtf8(), awkwardBody);
    EXPECT_EQ(StandinAccountService::fields(first[0]), awkwardFields);
    // A GET also carries the form Content-Type, though it has no body.
    EXPECT_EQ(StandinAccountService::header(first[0], "Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(StandinAccountService::header(first[0], "User-Agent"), "Lumatrel/2.21.0 (linux)");

    auto const second = standin.requests("/icons/b.png");
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].value("query").toString(), "");
    EXPECT_EQ(second[0].value("body").toString(), "");
}

// Each 2xx reply succeeds with its status and raw body, even when the body is not JSON or is
// absent; 404, 503 and 504 fail with their status and a non-empty text.
TEST_F(NetworkManagerTest, EveryStatusArrivesOnceAsSuccessOrFailureWithTheStatus)
{
    struct Case
    {
        QJsonObject reply;
        bool succeeds;
        int status;
        QByteArray body;
    };
    QList<Case> const cases {
        { StandinAccountService::body(200, "not json at all"), true, 200, "not json at all" },
        { StandinAccountService::body(200, ""), true, 200, "" },
        { QJsonObject { { "status", 204 } }, true, 204, "" },
        { StandinAccountService::body(404, "missing"), false, 404, {} },
        { StandinAccountService::body(503, "busy"), false, 503, {} },
        { StandinAccountService::body(504, "late"), false, 504, {} },
        // Compressed replies arrive inflated, in one piece or in chunks.
        { QJsonObject { { "status", 200 }, { "body", "{\"a\": 1}" }, { "gzip", true } }, true, 200, "{\"a\": 1}" },
        { QJsonObject { { "status", 200 }, { "body", "{}" }, { "pad", 100000 }, { "gzip", true }, { "chunked", true } },
            true, 200, "{}" + QByteArray(100000, ' ') },
    };
    for (auto const& row : cases) {
        // Each row scripts a fresh reply for the same path, so the rows run one after another and
        // do not overlap.
        ASSERT_TRUE(standin.script("api", "/outcome", QJsonArray { row.reply }));
        Outcome outcome(manager.post(api("/outcome"), {}, {}));
        ASSERT_TRUE(outcome.wait()) << row.status;
        // A second outcome would arrive with the reply's deferred deletion.
        QTest::qWait(20);
        if (row.succeeds) {
            ASSERT_EQ(outcome.succeeded.count(), 1) << row.status;
            EXPECT_EQ(outcome.failed.count(), 0) << row.status;
            EXPECT_EQ(outcome.succeeded[0][0].toInt(), row.status);
            EXPECT_EQ(outcome.succeeded[0][1].toByteArray(), row.body);
        } else {
            ASSERT_EQ(outcome.failed.count(), 1) << row.status;
            EXPECT_EQ(outcome.succeeded.count(), 0) << row.status;
            EXPECT_EQ(outcome.failed[0][0].toInt(), row.status);
            EXPECT_FALSE(outcome.failed[0][1].toString().isEmpty());
            EXPECT_FALSE(outcome.failed[0][2].toBool()) << row.status;
        }
    }
}

TEST_F(NetworkManagerTest, AHostThatCannotBeReachedFailsWithoutStatus)
{
    // A port that was just free and has no listener.
    QTcpServer probe;
    // Listening on port 0 lets the system pick a free port; closing the server right away leaves
    // nothing listening there.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    quint16 const port = probe.serverPort();
    probe.close();

    Outcome outcome(manager.post(QUrl(QStringLiteral("http://127.0.0.1:%1/login").arg(port)), {}, {}));
    ASSERT_TRUE(outcome.wait());
    ASSERT_EQ(outcome.failed.count(), 1);
    // With no connection there is no HTTP status, so the failure reports 0.
    EXPECT_EQ(outcome.failed[0][0].toInt(), 0);
    EXPECT_FALSE(outcome.failed[0][2].toBool());
}

TEST_F(NetworkManagerTest, NoOutcomeBeforeTheEventLoopRuns)
{
    Outcome outcome(manager.post(api("/provision"), {}, {}));
    // post() returns the operation with no parent and with no outcome yet; ownership passes to the
    // caller, and here to Outcome.
    EXPECT_EQ(outcome.succeeded.count() + outcome.failed.count(), 0);
    EXPECT_EQ(outcome.operation->parent(), nullptr);
    ASSERT_TRUE(outcome.wait());
}

// The access manager deletes its replies when it goes; an operation that outlives it must not touch
// the deleted reply (at exit, requests may outlive the manager).
TEST_F(NetworkManagerTest, AnOperationOutlivesItsManagerWhileTheExchangeRuns)
{
    // hold(5) keeps the standin from answering, so the exchange is still running when the manager
    // is destroyed.
    ASSERT_TRUE(standin.script("api", "/held", QJsonArray { StandinAccountService::hold(5) }));
    auto shortLived = std::make_unique<NetworkManager>();
    std::unique_ptr<NetworkOperation> operation(shortLived->post(api("/held"), {}, {}));
    ASSERT_TRUE(waitFor([this] { return !standin.requests("/held").isEmpty(); }, 15000));
    // The manager is destroyed first, then the operation; the test passes if neither step and none
    // of the deferred deletions crash.
    shortLived.reset();
    operation.reset();
    // The short wait lets deferred deletions run while the test is still active.
    QTest::qWait(10);
}

// A body past the bound is never read to its end: one announced too long is cut off at its headers,
// one without a length (chunked, or compressed and inflating past the bound) as soon as what arrived
// passes it. Each fails once, not cancelled, with the status it came with. At the bound, it arrives.
// The stand-in stops at a point of the body until the client hangs up, so a client that would read
// on shows as a body sent whole.
TEST_F(NetworkManagerTest, ABodyPastTheBoundIsCutOffAndFails)
{
    // huge is 100 MiB and pastTheBound is the bound plus 512 KiB. mostSent is the most bytes the
    // standin may have sent before the client hung up; a lower stall point means an earlier
    // hang-up.
    int const bound = LUMATREL_REPLY_MAX_BYTES;
    int const huge = 100 << 20;
    int const pastTheBound = bound + (512 << 10);
    struct Case
    {
        char const* name;
        QJsonObject reply;
        bool succeeds;
        int status;
        // For "announced" the limit is 1 MiB, because a Content-Length past the bound must stop
        // the exchange at its headers.
        int mostSent; // 0: not looked at
    };
    QList<Case> const cases {
        { "announced",
            QJsonObject { { "status", 200 }, { "json", QJsonObject() }, { "pad", huge }, { "stall", 1 << 20 } }, false,
            200, 1 << 20 },
        { "chunked",
            QJsonObject { { "status", 200 }, { "json", QJsonObject() }, { "pad", 2 * bound }, { "chunked", true },
                { "stall", pastTheBound } },
            false, 200, pastTheBound },
        { "error-status",
            QJsonObject { { "status", 503 }, { "body", "busy" }, { "pad", 2 * bound }, { "chunked", true },
                { "stall", pastTheBound } },
            false, 503, pastTheBound },
        // About 100 kB on the wire, 100 MiB inflated.
        { "compressed", QJsonObject { { "status", 200 }, { "json", QJsonObject() }, { "pad", huge }, { "gzip", true } },
            false, 200, 0 },
        // Compressed bytes count as received, although they inflate to nothing: announced too long,
        // or arriving without end.
        { "compressed-announced", emptyBlocksReply(huge, { { "stall", 1 << 20 } }), false, 200, 1 << 20 },
        { "compressed-without-end", emptyBlocksReply(huge, { { "chunked", true }, { "stall", pastTheBound } }), false,
            200, pastTheBound },
        { "at-the-bound", QJsonObject { { "status", 200 }, { "json", QJsonObject() }, { "pad", bound - 2 } }, true, 200,
            0 },
        { "compressed-at-the-bound",
            QJsonObject { { "status", 200 }, { "json", QJsonObject() }, { "pad", bound - 2 }, { "gzip", true } }, true,
            200, 0 },
    };
    for (auto const& row : cases) {
        QString const path = QStringLiteral("/large-") + row.name;
        ASSERT_TRUE(standin.script("api", path, QJsonArray { row.reply }));
        Outcome outcome(manager.post(api(path), {}, {}));
        ASSERT_TRUE(outcome.wait()) << row.name;
        QTest::qWait(20);
        if (row.succeeds) {
            ASSERT_EQ(outcome.succeeded.count(), 1) << row.name;
            EXPECT_EQ(outcome.failed.count(), 0) << row.name;
            // The "at-the-bound" rows send the 2-byte "{}" plus bound - 2 bytes of padding, so the
            // body is exactly bound bytes and must be delivered whole.
            EXPECT_EQ(outcome.succeeded[0][1].toByteArray().size(), bound) << row.name;
            EXPECT_FALSE(outcome.operation->refusedBody()) << row.name;
            continue;
        }
        ASSERT_EQ(outcome.failed.count(), 1) << row.name;
        EXPECT_EQ(outcome.succeeded.count(), 0) << row.name;
        EXPECT_EQ(outcome.failed[0][0].toInt(), row.status) << row.name;
        // The failure text names the bound in bytes, and the status is whatever the reply carried,
        // 503 included.
        EXPECT_EQ(outcome.failed[0][1].toString(), QStringLiteral("Reply larger than %1 bytes").arg(bound)) << row.name;
        EXPECT_FALSE(outcome.failed[0][2].toBool()) << row.name;
        EXPECT_TRUE(outcome.operation->refusedBody()) << row.name;
        if (row.mostSent > 0) {
            // The standin records "sent" only once the client hangs up; at most mostSent bytes
            // proves the client stopped reading at the stall point.
            ASSERT_TRUE(waitFor([&] { return standin.requests(path).value(0).contains("sent"); })) << row.name;
            EXPECT_LE(standin.requests(path).value(0).value("sent").toInt(), row.mostSent) << row.name;
        }
    }
}

// A compressed body is one whole stream: bytes after its end (however many follow), or a reply that
// ends before the stream does, fail the exchange once, not cancelled, as a corrupt reply; nothing
// after the end is read on.
TEST_F(NetworkManagerTest, ACompressedBodyIsOneWholeStream)
{
    // A small JSON document with a 300-character value, compressed differently in each row; stall
    // is 64 KiB.
    QByteArray const json = "{\"platforms\": [], \"a\": \"" + QByteArray(300, 'x') + "\"}";
    int const stall = 64 << 10;
    struct Case
    {
        char const* name;
        QJsonObject reply;
        int mostSent; // 0: not looked at
    };
    // "runs-on" pads 100 MiB after a complete gzip stream; "second-member" joins two complete gzip
    // streams; the other three rows end the stream early: gzip without its 8-byte trailer, deflate
    // cut to 20 bytes, or a gzip header only.
    QList<Case> const cases {
        { "runs-on",
            encodedReply(gzip(json), "gzip", { { "pad", 100 << 20 }, { "chunked", true }, { "stall", stall } }),
            stall },
        { "second-member", encodedReply(gzip(json) + gzip(json), "gzip"), 0 },
        { "gzip-without-trailer", encodedReply(gzip(json).chopped(8), "gzip"), 0 },
        { "deflate-cut-short", encodedReply(compressed(json, MAX_WBITS).left(20), "deflate"), 0 },
        { "only-a-header", encodedReply(gzipHeader(), "gzip"), 0 },
    };
    for (auto const& row : cases) {
        QString const path = QStringLiteral("/compressed-") + row.name;
        ASSERT_TRUE(standin.script("api", path, QJsonArray { row.reply }));
        Outcome outcome(manager.post(api(path), {}, {}));
        ASSERT_TRUE(outcome.wait()) << row.name;
        QTest::qWait(20);
        ASSERT_EQ(outcome.failed.count(), 1) << row.name;
        EXPECT_EQ(outcome.succeeded.count(), 0) << row.name;
        // Each row fails with the 200 status the reply carried, and refusedBody is set.
        EXPECT_EQ(outcome.failed[0][0].toInt(), 200) << row.name;
        EXPECT_EQ(outcome.failed[0][1].toString(), QStringLiteral("Corrupt compressed reply")) << row.name;
        EXPECT_FALSE(outcome.failed[0][2].toBool()) << row.name;
        EXPECT_TRUE(outcome.operation->refusedBody()) << row.name;
        if (row.mostSent > 0) {
            ASSERT_TRUE(waitFor([&] { return standin.requests(path).value(0).contains("sent"); })) << row.name;
            // For "runs-on", at most 64 KiB sent shows the client stopped once bytes followed the
            // end of the stream.
            EXPECT_LE(standin.requests(path).value(0).value("sent").toInt(), row.mostSent) << row.name;
        }
    }
}
