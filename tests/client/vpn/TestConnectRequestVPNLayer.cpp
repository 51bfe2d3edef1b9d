// The connect permission layer against the stand-in account service: the permission before every
// connect, a refusal with its buttons, a cancel while it asks, and failures that never look like a
// cancel.
#include "RequestLayerFixture.h"
#include "vpn/ConnectRequestVPNLayer.h"

#include <QSignalSpy>

using namespace RequestLayerSupport;
using LinkTestSupport::waitFor;

namespace {

class ConnectRequestLayerTest : public RequestLayerFixture<ConnectRequestVPNLayer>
{
protected:
    void SetUp() override
    {
        RequestLayerFixture::SetUp();
        // Turns each refusal into one trace line, with the button titles and actions each joined
        // by commas. A refusal without actions therefore ends in two empty fields, as in "... |  |
        // ".
        QObject::connect(layer, &ConnectRequestVPNLayer::showCustomError, &owner,
            [this](QString title, QString message, QStringList titles, QStringList actions) {
                trace->lines << QStringLiteral("refused %1 | %2 | %3 | %4")
                                    .arg(title, message, titles.join(QLatin1Char(',')), actions.join(QLatin1Char(',')));
            });
    }

    // Queues the replies for the /connect path. An ASSERT inside a helper returns only from the
    // helper, so a rejected script marks the test failed, but the test body goes on running.
    void script(QJsonArray const& replies) { ASSERT_TRUE(standin.script("api", "/connect", replies)); }

    // Builds an HTTP 200 reply whose body carries one error with a fixed title and message. The
    // actions key is added only for a non-empty array, so the tests cover both an absent field and
    // a list of buttons.
    static QJsonObject refusedWith(QJsonArray const& actions)
    {
        QJsonObject error { { "title", "Limit reached" }, { "message", "Your data limit is used up" } };
        if (!actions.isEmpty()) {
            error.insert("actions", actions);
        }
        return StandinAccountService::json(200, QJsonObject { { "errors", QJsonArray { error } } });
    }
};

// A free account never triggers a request: the call emits only Connecting at once, and the connect
// reaches the layer below on a later event loop turn. That is why the calls are still empty right
// after the call and the account service's log stays empty at the end.
TEST_F(ConnectRequestLayerTest, OfflineAccountsPassOnALaterTurnWithoutTraffic)
{
    layer->connectToVPN(freeAccount(), configuration());
    EXPECT_EQ(trace->take(), QStringList({ "status Connecting" }));
    EXPECT_EQ(bottom->calls, QStringList());
    ASSERT_TRUE(waitFor([&] { return !bottom->calls.isEmpty(); }));
    EXPECT_EQ(bottom->calls, QStringList({ "connect demo-1" }));
    EXPECT_EQ(layer->getUid(), "demo-1");
    EXPECT_EQ(standin.log().size(), 0);
}

// An online account goes through exactly one /connect request before the layer below sees the
// connect; the 10 s wait covers that round trip.
TEST_F(ConnectRequestLayerTest, AnOnlineAccountAsksAndPasses)
{
    layer->connectToVPN(onlineAccount(), configuration());
    ASSERT_TRUE(waitFor([&] { return !bottom->calls.isEmpty(); }, 10000));
    EXPECT_EQ(standin.requests("/connect").size(), 1);
    EXPECT_EQ(trace->take(), QStringList({ "status Connecting" }));
}

// Runs the refusal twice, once with two buttons and once with none.
class Refusal : public ConnectRequestLayerTest, public ::testing::WithParamInterface<bool>
{
};

// Reported only through the refusal signal, before the status goes back to where the layers below are.
TEST_P(Refusal, EndsQuietlyWithTheButtons)
{
    disconnectOnError();
    bool const withButtons = GetParam();
    script({ refusedWith(withButtons
            ? QJsonArray { QJsonObject { { "title", "Upgrade" }, { "action", "https://www.lumatrel.com/subscribe" } },
                QJsonObject { { "title", "Close" }, { "action", "close" } } }
            : QJsonArray()) });
    layer->connectToVPN(onlineAccount(), configuration());
    // After Idle appears, the short wait gives any late signal time to land, so the exact list
    // below also proves that nothing follows Idle.
    ASSERT_TRUE(waitForTrace("status Idle"));
    QTest::qWait(100);
    EXPECT_EQ(trace->take(),
        QStringList({ "status Connecting",
            withButtons ? "refused Limit reached | Your data limit is used up | Upgrade,Close | "
                          "https://www.lumatrel.com/subscribe,close"
                        : "refused Limit reached | Your data limit is used up |  | ",
            "status Idle" }));
    // A refusal reaches the layer below not at all, not even as a disconnect.
    EXPECT_EQ(bottom->calls, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Buttons, Refusal, ::testing::Values(true, false));

TEST_F(ConnectRequestLayerTest, AFailureEndsWhereTheLayersBelowAreWithoutACancel)
{
    disconnectOnError();
    // A reply the layer cannot parse; it surfaces as the error "Cannot parse server response".
    script({ unreadable() });
    // The layers below are put in Unknown first, so the test can show that the failure returns to
    // their status rather than to Idle; the next take drops that setup line.
    bottom->setStatus(BaseVPNLayer::Unknown);
    trace->take();
    layer->connectToVPN(onlineAccount(), configuration());
    ASSERT_TRUE(waitForTrace("status Unknown"));
    QTest::qWait(100);
    EXPECT_EQ(
        trace->take(), QStringList({ "status Connecting", "error Cannot parse server response", "status Unknown" }));
    // The client core's disconnect on that error went below; the layers below never saw a connect.
    EXPECT_EQ(bottom->calls, QStringList({ "disconnect" }));
}

TEST_F(ConnectRequestLayerTest, ACancelWhileAskingIsLocalAndTheLateOutcomeIsIgnored)
{
    // The reply is held back until release, so the /connect request is still open while the cancel
    // happens.
    script({ heldUntilRelease(StandinAccountService::json(200, QJsonObject { { "errors", QJsonArray() } })) });
    layer->connectToVPN(onlineAccount(), configuration("demo-1", "Amsterdam"));
    ASSERT_TRUE(waitFor([&] { return standin.requests("/connect").size() == 1; }));
    trace->take();
    // The cancel is handled inside this layer alone: Cancelling, a cancelled text naming the
    // configuration, then Idle, with no call going below.
    layer->disconnectFromVPN();
    ASSERT_TRUE(waitForTrace("status Idle"));
    EXPECT_EQ(
        trace->take(), QStringList({ "status Cancelling", "state Cancelled connecting to Amsterdam", "status Idle" }));

    // Releasing the held reply after the cancel must add no trace line and no connect below; the
    // 300 ms wait gives it time to arrive.
    ASSERT_TRUE(standin.release());
    QTest::qWait(300);
    EXPECT_EQ(trace->take(), QStringList());
    EXPECT_EQ(bottom->calls, QStringList());
}

TEST_F(ConnectRequestLayerTest, ANewConnectDropsTheRunningRequest)
{
    // Two connects in a row: only the second configuration reaches the layer below. The 100 ms
    // wait confirms that no late "connect demo-1" follows.
    layer->connectToVPN(freeAccount(), configuration("demo-1"));
    layer->connectToVPN(freeAccount(), configuration("demo-2"));
    ASSERT_TRUE(waitFor([&] { return !bottom->calls.isEmpty(); }));
    QTest::qWait(100);
    EXPECT_EQ(bottom->calls, QStringList({ "connect demo-2" }));
}

TEST_F(ConnectRequestLayerTest, ARefusalBelowIsNoCancel)
{
    disconnectOnError();
    // The layer below answers the connect with an application error. The trace shows it as an
    // error then Idle, never as Cancelling, and the calls record both the connect and the
    // disconnect that followed the error.
    bottom->onConnect = [this] { emit bottom->applicationError("Configuration requires subscription"); };
    layer->connectToVPN(freeAccount(), configuration());
    ASSERT_TRUE(waitForTrace("status Idle"));
    QTest::qWait(100);
    EXPECT_EQ(trace->take(),
        QStringList({ "status Connecting", "error Configuration requires subscription", "status Idle" }));
    EXPECT_EQ(bottom->calls, QStringList({ "connect demo-1", "disconnect" }));
}

} // namespace
