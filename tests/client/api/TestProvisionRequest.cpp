/*
 * Drives ProvisionRequest against the service the fixture scripts, and checks what it stores
 * through the SettingsManager that store() returns. The tests cover a record that is already
 * stored, how reply JSON becomes a stored ProviderModel, a retry after a failed reply, and the
 * node being sent by later requests of other kinds. Each test reads the outcome either through the
 * provision() helper or through its own signal spies.
 */
#include "StandinRequestFixture.h"
#include "api/NotificationsRequest.h"
#include "api/PlatformLinksRequest.h"
#include "api/ProvisionRequest.h"
#include "api/UpdateRequest.h"
#include "api/VPNRatingRequest.h"
#include "store/SettingsManager.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <memory>

using ApiTestSupport::waitFor;
using Standin = StandinAccountService;

namespace {

class ProvisionRequestTest : public StandinRequestFixture
{
protected:
    // Runs one provision and gives its outcome: "completed" or the failure text.
    QString provision()
    {
        // A fresh request for each call, so each call's spies see only the signals of that one
        // request.
        ProvisionRequest request(&manager, store());
        QSignalSpy completed(&request, &ProvisionRequest::completed);
        QSignalSpy failed(&request, &ProvisionRequest::failed);
        request.execute();
        // waitFor polls until either signal has fired. If it gives up, the text "no outcome"
        // matches no expected outcome, so the test fails on the comparison.
        if (!waitFor([&] { return completed.count() + failed.count() > 0; })) {
            return QStringLiteral("no outcome");
        }
        // A failure is reported by the first argument of the first failed signal, so a refused
        // reply yields its error text rather than the word completed.
        return completed.count() == 1 ? QStringLiteral("completed") : failed[0][0].toString();
    }
};

} // namespace

TEST_F(ProvisionRequestTest, AStoredRecordCompletesWithoutTraffic)
{
    store()->storeProviderModel(ProviderModel::create("node-7", "disabled"));
    ProvisionRequest request(&manager, store());
    request.execute();
    // Connected after execute(): the outcome comes on a later turn.
    QSignalSpy completed(&request, &ProvisionRequest::completed);
    ASSERT_TRUE(completed.wait(5000));
    EXPECT_EQ(completed.count(), 1);
    // Gives any request that was sent by mistake time to reach the service before the check below
    // that none arrived.
    QTest::qWait(100);
    EXPECT_TRUE(standin.requests("/provision").isEmpty());
    EXPECT_EQ(store()->fetchProviderModel(), ProviderModel::create("node-7", "disabled"));
}

TEST_F(ProvisionRequestTest, RepliesAndTheRecordTheyStore)
{
    struct Case
    {
        char const* name;
        QByteArray json;
        QString outcome;
        std::optional<ProviderModel> stored;
    } const cases[] = {
        { "number node, capitalised status", R"({"node": 17, "status": "Enabled"})", "completed",
            ProviderModel::create("17", "enabled") },
        { "status as a boolean", R"({"node": "n-1", "status": true})", "completed",
            ProviderModel::create("n-1", "true") },
        { "empty status", R"({"node": "n-1", "status": ""})", "Cannot parse server response", std::nullopt },
        { "no node", R"({"status": "enabled"})", "Cannot parse server response", std::nullopt },
        { "node as an object", R"({"node": {"id": 1}, "status": "enabled"})", "Cannot parse server response",
            std::nullopt },
        { "an error list instead", R"({"errors": [{"error": "x", "message": "Refused"}]})",
            "Cannot parse server response", std::nullopt },
    };
    for (auto const& row : cases) {
        // Cleared before each row, so a record left by an earlier row cannot pass as this row's
        // result.
        store()->storeProviderModel(std::nullopt);
        ASSERT_TRUE(reply("service", "/provision", row.json)) << row.name;
        EXPECT_EQ(provision(), row.outcome) << row.name;
        auto const stored = store()->fetchProviderModel();
        // Worked case: {"node": 17, "status": "Enabled"} is stored as node "17" with status
        // "enabled", the number turned into text and the status lowered. The failing rows store
        // nothing at all.
        EXPECT_EQ(stored, row.stored) << row.name;
        // Only the word enabled, in any letter case, lets connections through.
        EXPECT_EQ(stored && stored->isEnabled, row.outcome == "completed" && row.stored->status == "enabled")
            << row.name;
    }
}

TEST_F(ProvisionRequestTest, AFailureIsRetriedByTheNextExecute)
{
    // A single scripted 404 for the first request. The second provision then gets the reply the
    // service gives when nothing is scripted, and that reply completes.
    ASSERT_TRUE(standin.script("service", "/provision", { Standin::body(404, "gone") }));
    EXPECT_NE(provision(), "completed");
    // A failed provision leaves the store empty, which is what lets the next execute() send the
    // request again.
    EXPECT_FALSE(store()->fetchProviderModel());
    EXPECT_EQ(provision(), "completed");
    EXPECT_EQ(standin.requests("/provision").size(), 2);
    // Only the common fields: there is no node before the registration.
    EXPECT_FALSE(Standin::fieldNames(standin.requests("/provision")[1]).contains("node"));
}

// Once registered, every request of the backend carries the node.
TEST_F(ProvisionRequestTest, TheNodeIsSentByEveryLaterRequest)
{
    // Points XDG_DATA_HOME, which QStandardPaths reads on Unix-like systems, at a folder that is
    // removed when the test ends. It is unset again at the end of the test.
    QTemporaryDir dataFolder;
    qputenv("XDG_DATA_HOME", dataFolder.path().toUtf8());
    ASSERT_EQ(provision(), "completed");
    EXPECT_EQ(store()->fetchProviderModel(), ProviderModel::create("demo-node-1", "enabled"));

    // Held in a vector so that all four requests stay alive until every reply has come back.
    std::vector<std::unique_ptr<BaseRequest>> requests;
    requests.push_back(std::make_unique<UpdateRequest>(&manager, store()));
    requests.push_back(std::make_unique<VPNRatingRequest>(&manager, store(), "demo-1", "10.8.0.1", 1, QString()));
    requests.push_back(std::make_unique<NotificationsRequest>(&manager, store()));
    requests.push_back(std::make_unique<PlatformLinksRequest>(&manager, store()));
    int outcomes = 0;
    for (auto const& request : requests) {
        // Either signal counts as an outcome, so the wait below ends once each request has
        // finished, whether it succeeded or not.
        QObject::connect(request.get(), &BaseRequest::completed, [&] { ++outcomes; });
        QObject::connect(request.get(), &BaseRequest::failed, [&] { ++outcomes; });
        request->execute();
    }
    ASSERT_TRUE(waitFor([&] { return outcomes == 4; }));
    // The paths follow the order of the requests above: VPNRatingRequest posts to /review and
    // PlatformLinksRequest to /platformsbar.
    for (auto const& path : { "/update", "/review", "/notifications", "/platformsbar" }) {
        auto const sent = standin.requests(path);
        ASSERT_EQ(sent.size(), 1) << path;
        EXPECT_EQ(Standin::field(sent[0], "node"), "demo-node-1") << path;
    }
    qunsetenv("XDG_DATA_HOME");
}
