#include "ApiTestSupport.h"
#include "StandinAccountService.h"
#include "api/BaseRequest.h"
#include "api/NetworkManager.h"
#include "store/ProviderModel.h"

#include <QJsonArray>
#include <QLocale>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using ApiTestSupport::waitFor;
using Standin = StandinAccountService;

namespace {

// A request that posts what it is given, or settles at once without the network.
class ProbeRequest : public BaseRequest
{
public:
    enum class Mode
    {
        Post,
        SucceedAtOnce,
        FailAtOnce
    };

    // The mode is fixed at construction, and params are what a Post-mode execute() sends.
    ProbeRequest(NetworkManager* network, SettingsManager* settings, QUrl const& url, Mode mode,
        QMap<QString, QString> const& params = {})
        : BaseRequest(network, settings, url, QStringLiteral("Probe"), nullptr)
        , mode(mode)
        , params(params)
    {
    }

    void execute() override
    {
        switch (mode) {
        case Mode::Post:
            post(params);
            break;
        case Mode::SucceedAtOnce:
            requestSucceed();
            break;
        case Mode::FailAtOnce:
            requestFailed(QStringLiteral("settled at once"));
            break;
        }
    }

    Mode mode;
    QMap<QString, QString> params;
};

// The fields are listed alphabetically because they are compared with Standin::fieldNames. A
// stored provider model adds "node" between language and platform.
QStringList const commonFields { "deviceid", "language", "platform", "provider", "subplatform", "version" };

class BaseRequestTest : public StandinFixture
{
protected:
    void SetUp() override { StandinFixture::SetUp(); }

    QUrl service(QString const& path) const { return QUrl(standin.serviceBase + path); }

    NetworkManager manager;
    ApiTestSupport::TemporaryStore settings;
};

} // namespace

TEST_F(BaseRequestTest, EveryPostCarriesTheInstallationsIdentity)
{
    BaseRequest plain(&manager, settings.store.get(), service("/review"), "Plain", nullptr);
    QSignalSpy completed(&plain, &BaseRequest::completed);
    plain.execute();
    ASSERT_TRUE(waitFor([&] { return completed.count() == 1; }));

    // Storing a provider model with node "node-7" between the two runs adds a node field to the
    // second post only.
    settings.store->storeProviderModel(ProviderModel::create("node-7", "enabled"));
    plain.execute();
    ASSERT_TRUE(waitFor([&] { return completed.count() == 2; }));

    auto const sent = standin.requests("/review");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(Standin::fieldNames(sent[0]), commonFields);
    EXPECT_EQ(Standin::fieldNames(sent[1]),
        (QStringList { "deviceid", "language", "node", "platform", "provider", "subplatform", "version" }));
    for (auto const& entry : sent) {
        EXPECT_EQ(Standin::field(entry, "language"), QLocale::system().name());
        // These expected values are fixed for this test build and checked on both posts.
        EXPECT_EQ(Standin::field(entry, "platform"), "linux");
        EXPECT_EQ(Standin::field(entry, "subplatform"), "standalone");
        EXPECT_EQ(Standin::field(entry, "version"), "2.21.0");
        EXPECT_EQ(Standin::field(entry, "deviceid"), QString::fromStdString(ProviderModel::deviceID));
        EXPECT_EQ(Standin::field(entry, "provider"), QString::fromStdString(ProviderModel::providerID));
    }
    EXPECT_EQ(Standin::field(sent[1], "node"), "node-7");
    // This test program runs under the C locale.
    EXPECT_EQ(Standin::field(sent[0], "language"), "C");
}

TEST_F(BaseRequestTest, TheCommonFieldsReplaceTheCallersOwn)
{
    // language and version clash with common fields and must be replaced; rating does not, so it
    // passes through unchanged.
    ProbeRequest request(&manager, settings.store.get(), service("/review"), ProbeRequest::Mode::Post,
        { { "language", "xx_XX" }, { "version", "0.0.1" }, { "rating", "1" } });
    QSignalSpy completed(&request, &BaseRequest::completed);
    request.execute();
    ASSERT_TRUE(waitFor([&] { return completed.count() == 1; }));
    auto const sent = standin.requests("/review");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(Standin::field(sent[0], "language"), QLocale::system().name());
    EXPECT_EQ(Standin::field(sent[0], "version"), "2.21.0");
    EXPECT_EQ(Standin::field(sent[0], "rating"), "1");
}

// If the outcome were emitted inside execute(), spies connected afterwards would miss it and the
// wait below would time out.
TEST_F(BaseRequestTest, OutcomesKnownAtOnceArriveOnALaterTurn)
{
    for (auto mode : { ProbeRequest::Mode::SucceedAtOnce, ProbeRequest::Mode::FailAtOnce }) {
        ProbeRequest request(&manager, settings.store.get(), service("/review"), mode);
        request.execute();
        // Connected only after execute() returned, as a caller may do.
        QSignalSpy completed(&request, &BaseRequest::completed);
        QSignalSpy failed(&request, &BaseRequest::failed);
        // A count of zero here shows that nothing was emitted synchronously during execute().
        EXPECT_EQ(completed.count() + failed.count(), 0);
        ASSERT_TRUE(waitFor([&] { return completed.count() + failed.count() == 1; }));
        if (mode == ProbeRequest::Mode::FailAtOnce) {
            EXPECT_EQ(failed[0][0].toString(), "settled at once");
        }
    }
    EXPECT_EQ(standin.log().size(), 0);
}

TEST_F(BaseRequestTest, ARequestDeletedBeforeItsOutcomeEmitsNothing)
{
    int outcomes = 0;
    // An outcome known at once is still pending when the request is deleted, before the event loop
    // runs.
    auto* atOnce = new ProbeRequest(&manager, settings.store.get(), service("/review"), ProbeRequest::Mode::FailAtOnce);
    QObject::connect(atOnce, &BaseRequest::failed, [&] { ++outcomes; });
    atOnce->execute();
    delete atOnce;

    // The reply is delayed by 0.3 seconds so the second request can be deleted while its exchange
    // is still open.
    ASSERT_TRUE(standin.script(
        "service", "/review", { QJsonObject { { "delay", 0.3 }, { "status", 200 }, { "json", QJsonObject() } } }));
    auto* pending = new BaseRequest(&manager, settings.store.get(), service("/review"), "Pending", nullptr);
    QObject::connect(pending, &BaseRequest::completed, [&] { ++outcomes; });
    QObject::connect(pending, &BaseRequest::failed, [&] { ++outcomes; });
    pending->execute();
    ASSERT_TRUE(waitFor([&] { return standin.requests("/review").size() == 1; }));
    delete pending;
    // The exchange runs to its end without anyone to tell.
    ASSERT_TRUE(waitFor([&] { return ApiTestSupport::requestLog("NETWORK", "Pending").size() == 2; }));
    // The short extra wait gives any queued signal a chance to arrive before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(outcomes, 0);
}

TEST_F(BaseRequestTest, EachPostIsAnExchangeOfItsOwn)
{
    // Only one scripted reply, a 404, is set, and the other post is answered normally. One failure
    // and one completion show that each post gets its own reply and outcome.
    ASSERT_TRUE(standin.script("service", "/review", { Standin::body(404, "gone") }));
    BaseRequest request(&manager, settings.store.get(), service("/review"), "Twice", nullptr);
    QSignalSpy completed(&request, &BaseRequest::completed);
    QSignalSpy failed(&request, &BaseRequest::failed);
    // Both posts go out on the same request object without waiting for the first to finish.
    request.post({});
    request.post({});
    ASSERT_TRUE(waitFor([&] { return completed.count() + failed.count() == 2; }));
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(standin.requests("/review").size(), 2);
}
