/*
 * Runs DownloadRequest, which fetches one URL through a NetworkManager and writes the body to a
 * file path, and checks how it reports each result. It emits completed with the path or failed
 * with an error text. download() only constructs the request, so construction alone starts the
 * transfer; it then waits for exactly one of the two signals. The cases cover replacing an
 * existing file, empty bodies, failing statuses that leave no file and are not retried, the
 * NETWORK log lines, a missing folder, addresses that must never be fetched, and a request deleted
 * while its reply is still pending.
 */
#include "ApiTestSupport.h"
#include "StandinAccountService.h"
#include "api/DownloadRequest.h"
#include "api/NetworkManager.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ApiTestSupport::requestLog;
using ApiTestSupport::waitFor;
using Standin = StandinAccountService;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one; tests that care about this use QFile::exists as well.
QByteArray readFile(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DownloadRequestTest : public StandinFixture
{
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        // Every test writes into this temporary folder, so one that cannot be created stops the
        // test before any download.
        ASSERT_TRUE(folder.isValid());
    }

    struct Outcome
    {
        bool succeeded = false;
        QString value;
    };

    // The spies attach only after the constructor returns, so an outcome emitted inside the
    // constructor would be missed and the wait would time out.
    Outcome download(QUrl const& url, QString const& path)
    {
        DownloadRequest request(&manager, url, path, nullptr);
        QSignalSpy completed(&request, &DownloadRequest::completed);
        QSignalSpy failed(&request, &DownloadRequest::failed);
        EXPECT_TRUE(waitFor([&] { return completed.count() + failed.count() > 0; }));
        // The pause lets a second outcome arrive before the count is checked for exactly one.
        QTest::qWait(20);
        EXPECT_EQ(completed.count() + failed.count(), 1);
        if (!completed.isEmpty()) {
            // The first argument of completed is the path that was written; the tests compare it
            // with the path they asked for.
            return { true, completed[0][0].toString() };
        }
        // value() returns an empty text when neither signal arrived, instead of indexing out of
        // range.
        return { false, failed.value(0).value(0).toString() };
    }

    // Downloads go to the standin's service base, not its api base.
    QUrl service(QString const& path) const { return QUrl(standin.serviceBase + path); }

    NetworkManager manager;
    QTemporaryDir folder;
};

} // namespace

// A 4096-byte file is written first; after the download it must start with the PNG signature and
// be under 200 bytes, so the old file was replaced whole and not overwritten in place.
TEST_F(DownloadRequestTest, WritesTheBodyIntoTheFileReplacingAnOlderOne)
{
    QString const path = folder.filePath("icon.png");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4096, 'x'));
    old.close();

    // Any name but the default bar's answers the stand-in's 1x1 PNG, far smaller than the old file.
    Outcome const outcome = download(service("/icons/pixel.png"), path);
    EXPECT_TRUE(outcome.succeeded) << outcome.value.toStdString();
    EXPECT_EQ(outcome.value, path);
    EXPECT_TRUE(readFile(path).startsWith("\x89PNG"));
    EXPECT_LT(readFile(path).size(), 200);
    auto const sent = standin.requests("/icons/pixel.png");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value("method").toString(), "GET");
    QString const address = service("/icons/pixel.png").toString();
    // The NETWORK log for this address must contain exactly the start line and the success line,
    // and nothing else.
    EXPECT_EQ(requestLog("NETWORK", address),
        (QStringList { QStringLiteral("Request '%1' started").arg(address),
            QStringLiteral("Request '%1' succeed").arg(address) }));
}

// A 200 reply with no body still creates the file, with size 0.
TEST_F(DownloadRequestTest, AnEmptyBodyGivesAnEmptyFile)
{
    ASSERT_TRUE(standin.script("service", "/icons/empty.png", { Standin::body(200, "") }));
    QString const path = folder.filePath("empty.png");
    EXPECT_TRUE(download(service("/icons/empty.png"), path).succeeded);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFile(path).size(), 0);
}

// A 404, a 503 and a 302 each fail; the 503 address is requested only once, so there is no retry.
TEST_F(DownloadRequestTest, FailuresLeaveNoFileAndAreNotRetried)
{
    ASSERT_TRUE(standin.script("service", "/icons/missing.png", { Standin::body(404, "missing") }));
    ASSERT_TRUE(standin.script("service", "/icons/busy.png", { Standin::body(503, "busy") }));
    ASSERT_TRUE(
        standin.script("service", "/icons/moved.png", { QJsonObject { { "status", 302 }, { "body", "elsewhere" } } }));

    Outcome const missing = download(service("/icons/missing.png"), folder.filePath("missing.png"));
    EXPECT_FALSE(missing.succeeded);
    EXPECT_TRUE(missing.value.endsWith("server replied: Not Found")) << missing.value.toStdString();
    EXPECT_FALSE(download(service("/icons/busy.png"), folder.filePath("busy.png")).succeeded);
    EXPECT_EQ(standin.requests("/icons/busy.png").size(), 1);
    EXPECT_FALSE(download(service("/icons/moved.png"), folder.filePath("moved.png")).succeeded);
    // The listing includes hidden files, so no partial or temporary file may be left behind in the
    // folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    QString const address = service("/icons/missing.png").toString();
    QStringList const lines = requestLog("NETWORK", address);
    // Exactly two log lines: the start line, then a failure line that ends with the numeric
    // status.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Request '%1' failed: ").arg(address)));
    EXPECT_TRUE(lines[1].endsWith("(HTTP status: 404)"));
}

// The address and the reason phrase are outside text: what looks like a placeholder in either stays
// as it is in the log line.
TEST_F(DownloadRequestTest, TheFailureLineKeepsOutsideTextAsItIs)
{
    // Each row pairs an address and a reason phrase holding percent signs: an escaped slash in
    // one, placeholder-like text in the other.
    struct Case
    {
        char const* path;
        int status;
        char const* reason;
    };
    QList<Case> const cases {
        { "/icons/a%2Fb.png", 404, "Not Found" },
        { "/icons/overloaded.png", 503, "Busy %1 for %2" },
    };
    for (auto const& row : cases) {
        ASSERT_TRUE(standin.script("service", row.path,
            { QJsonObject { { "status", row.status }, { "reason", row.reason }, { "body", "" } } }));
        QString const address = standin.serviceBase + row.path;
        EXPECT_FALSE(download(QUrl(address), folder.filePath("icon.png")).succeeded) << row.path;
        // The expected line is joined with "+" instead of arg(), so the expected text itself keeps
        // "%1" and "%2" literally.
        QString const expected = "Request '" + address + "' failed: Error transferring " + address
            + " - server replied: " + row.reason + " (HTTP status: " + QString::number(row.status) + ")";
        EXPECT_EQ(requestLog("NETWORK", address).value(1).toStdString(), expected.toStdString());
    }
}

// Writing into a folder that does not exist fails with a non-empty text and leaves no file.
TEST_F(DownloadRequestTest, AFolderThatDoesNotExistReportsTheFileError)
{
    QString const path = folder.filePath("no-such-folder/icon.png");
    Outcome const outcome = download(service("/icons/nofolder.png"), path);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_FALSE(outcome.value.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    QString const address = service("/icons/nofolder.png").toString();
    // For this address the failure is the third log line, and it carries exactly the text that
    // failed reported.
    EXPECT_EQ(
        requestLog("NETWORK", address).value(2), QStringLiteral("Request '%1' failed: %2").arg(address, outcome.value));
}

// A local file, a data: URL, a qrc: resource, a relative name, an ftp address and an http address
// with no host all fail without writing the target.
TEST_F(DownloadRequestTest, OnlyAbsoluteHttpAddressesAreFetched)
{
    QString const secret = folder.filePath("secret.txt");
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("private");
    file.close();

    for (QUrl const& address : { QUrl::fromLocalFile(secret), QUrl(QStringLiteral("data:text/plain,private")),
             QUrl(QStringLiteral("qrc:/vpnlibrary.qm")), QUrl(QStringLiteral("icon.png")),
             QUrl(QStringLiteral("ftp://127.0.0.1/icon.png")), QUrl(QStringLiteral("http:///icon.png")) }) {
        QString const path = folder.filePath("copy.txt");
        Outcome const outcome = download(address, path);
        EXPECT_FALSE(outcome.succeeded) << address.toString().toStdString();
        EXPECT_FALSE(QFile::exists(path)) << address.toString().toStdString();
    }
    // An empty standin log shows that none of these addresses reached the network.
    EXPECT_EQ(standin.log().size(), 0);
}

TEST_F(DownloadRequestTest, ADownloadDeletedBeforeItsOutcomeReportsNothing)
{
    // The reply waits for the release, so the request is surely deleted before it has an outcome.
    QJsonObject held = Standin::body(200, "icon");
    // "until_release" keeps the standin from answering until release() is called.
    held.insert("until_release", true);
    ASSERT_TRUE(standin.script("service", "/icons/deleted.png", { held }));
    QString const path = folder.filePath("icon.png");
    auto* request = new DownloadRequest(&manager, service("/icons/deleted.png"), path, nullptr);
    QSignalSpy completed(request, &DownloadRequest::completed);
    QSignalSpy failed(request, &DownloadRequest::failed);
    // The request is deleted only after the standin has received it, so the deletion happens while
    // the exchange is in flight.
    ASSERT_TRUE(waitFor([&] { return standin.requests("/icons/deleted.png").size() == 1; }));
    delete request;
    ASSERT_TRUE(standin.release());
    // Once the held reply has gone out, whatever it could have caused has had its chance.
    ASSERT_TRUE(waitFor([&] { return standin.requests("/icons/deleted.png").value(0).contains("sent"); }));
    // After the reply has gone out, 100 ms gives any late signal or file write time to show up;
    // neither may appear.
    QTest::qWait(100);
    EXPECT_EQ(completed.count() + failed.count(), 0);
    EXPECT_FALSE(QFile::exists(path));
}
