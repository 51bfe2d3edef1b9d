// The account check layer against the stand-in account service: the check before every connect, its
// outcomes, a cancel while it runs, and failures that never look like a cancel.
#include "RequestLayerFixture.h"
#include "vpn/AccountRequestVPNLayer.h"

#include <QSignalSpy>
#include <functional>

using namespace RequestLayerSupport;
using LinkTestSupport::waitFor;

namespace {

class AccountRequestLayerTest : public RequestLayerFixture<AccountRequestVPNLayer>
{
protected:
    void script(QJsonArray const& replies) { ASSERT_TRUE(standin.script("api", "/account", replies)); }
};

TEST(AccountRequestLayerStart, UnknownUntilTheParentSaysOtherwise)
{
    QObject owner;
    NetworkManager network;
    auto* bottom = new RecordingVPNLayer(&owner);
    bottom->status = BaseVPNLayer::Idle;
    auto* layer = new AccountRequestVPNLayer(&network, nullptr, bottom, &owner);
    EXPECT_EQ(layer->getStatus(), BaseVPNLayer::Unknown);
    LayerTrace trace(layer);
    bottom->setStatus(BaseVPNLayer::Connected);
    bottom->setStatus(BaseVPNLayer::Connected);
    EXPECT_EQ(trace.take(), QStringList({ "status Connected" }));
}

TEST_F(AccountRequestLayerTest, OfflineAccountsPassOnALaterTurnWithoutTraffic)
{
    for (AccountModel const& account : { freeAccount(), loginBasicAccount() }) {
        layer->connectToVPN(account, configuration());
        EXPECT_EQ(trace->take(), QStringList({ "status Connecting", "message Verifying account" }));
        EXPECT_EQ(bottom->calls, QStringList());
        ASSERT_TRUE(waitFor([&] { return !bottom->calls.isEmpty(); }));
        EXPECT_EQ(bottom->calls, QStringList({ "connect demo-1" }));
        EXPECT_EQ(bottom->accounts.back(), account);
        EXPECT_EQ(layer->getStatus(), BaseVPNLayer::Connecting);
        bottom->calls.clear();
        bottom->setStatus(BaseVPNLayer::Connected);
        bottom->setStatus(BaseVPNLayer::Idle);
        trace->take();
    }
    EXPECT_EQ(standin.log().size(), 0);
}

TEST_F(AccountRequestLayerTest, AConfirmedOnlineAccountPassesTheCopyItWasGiven)
{
    settings->storeAccountModel(onlineAccount());
    layer->connectToVPN(onlineAccount(), configuration());
    ASSERT_TRUE(waitFor([&] { return !bottom->calls.isEmpty(); }, 10000));
    EXPECT_EQ(standin.requests("/account").size(), 1);
    // The check stored a refreshed account, but this connect goes on with the one it was given.
    ASSERT_TRUE(settings->fetchAccountModel());
    EXPECT_NE(*settings->fetchAccountModel(), onlineAccount());
    EXPECT_EQ(bottom->accounts.back(), onlineAccount());
}

// A rejected account: the service's text, the status where the layers below are, then the notice;
// the client core's disconnect on that error goes below and nothing looks like a cancel.
TEST_F(AccountRequestLayerTest, ARejectedAccountEndsTheConnectWithoutACancel)
{
    disconnectOnError();
    QSignalSpy invalid(layer, &AccountRequestVPNLayer::accountIsInvalid);
    QStringList order;
    QObject::connect(layer, &AccountRequestVPNLayer::accountIsInvalid, &owner, [&] { order = trace->lines; });
    settings->storeAccountModel(onlineAccount());
    script({ refusal("The account is blocked") });

    layer->connectToVPN(onlineAccount(), configuration());
    ASSERT_TRUE(waitFor([&] { return invalid.count() == 1; }));
    EXPECT_EQ(order,
        QStringList(
            { "status Connecting", "message Verifying account", "error The account is blocked", "status Idle" }));
    QTest::qWait(100);
    EXPECT_EQ(trace->take(), order);
    EXPECT_EQ(bottom->calls, QStringList({ "disconnect" }));
    // The refusal stores nothing; signing out is the client core's answer to the notice.
    EXPECT_EQ(settings->fetchAccountModel(), onlineAccount());
}

TEST_F(AccountRequestLayerTest, ANetworkErrorEndsWhereTheLayersBelowAre)
{
    disconnectOnError();
    QSignalSpy invalid(layer, &AccountRequestVPNLayer::accountIsInvalid);
    script({ unreadable(), unreadable() });

    layer->connectToVPN(onlineAccount(), configuration());
    ASSERT_TRUE(waitForTrace("status Idle"));
    EXPECT_EQ(trace->take(),
        QStringList(
            { "status Connecting", "message Verifying account", "error Cannot validate the account", "status Idle" }));

    // Without the service the layers below are Unknown, and so is this layer afterwards.
    bottom->setStatus(BaseVPNLayer::Unknown);
    layer->connectToVPN(onlineAccount(), configuration());
    ASSERT_TRUE(waitForTrace("status Unknown"));
    QTest::qWait(100);
    EXPECT_EQ(trace->take(),
        QStringList({ "status Unknown", "status Connecting", "message Verifying account",
            "error Cannot validate the account", "status Unknown" }));
    EXPECT_EQ(invalid.count(), 0);
    EXPECT_EQ(bottom->calls, QStringList({ "disconnect", "disconnect" }));
}

TEST_F(AccountRequestLayerTest, ACancelDuringTheCheckIsLocalAndTheLateReplyChangesNothing)
{
    settings->storeAccountModel(onlineAccount());
    script({ heldUntilRelease(StandinAccountService::json(200,
        QJsonObject {
            { "emailaddress", "demo@lumatrel.test" }, { "subscription", QJsonObject { { "name", "Late" } } } })) });
    layer->connectToVPN(onlineAccount(), configuration("demo-1", "Amsterdam"));
    ASSERT_TRUE(waitFor([&] { return standin.requests("/account").size() == 1; }));
    trace->take();

    layer->disconnectFromVPN();
    EXPECT_EQ(trace->take(), QStringList());
    ASSERT_TRUE(waitForTrace("status Idle"));
    EXPECT_EQ(
        trace->take(), QStringList({ "status Cancelling", "state Cancelled connecting to Amsterdam", "status Idle" }));

    ASSERT_TRUE(standin.release());
    QTest::qWait(300);
    EXPECT_EQ(trace->take(), QStringList());
    EXPECT_EQ(bottom->calls, QStringList());
    EXPECT_EQ(settings->fetchAccountModel(), onlineAccount());
}

TEST_F(AccountRequestLayerTest, WithinTheCancelADisconnectGoesBelowAndAConnectStartsAfresh)
{
    layer->connectToVPN(freeAccount(), configuration("demo-1", "Amsterdam"));
    layer->disconnectFromVPN();
    layer->disconnectFromVPN();
    EXPECT_EQ(bottom->calls, QStringList({ "disconnect" }));

    // A connect abandons the cancel: no Cancelling, notice or Idle from it.
    layer->connectToVPN(freeAccount(), configuration("demo-2", "Berlin"));
    ASSERT_TRUE(waitFor([&] { return bottom->calls.size() == 2; }));
    QTest::qWait(100);
    EXPECT_EQ(bottom->calls, QStringList({ "disconnect", "connect demo-2" }));
    EXPECT_EQ(
        trace->take(), QStringList({ "status Connecting", "message Verifying account", "message Verifying account" }));
    EXPECT_EQ(layer->getName(), "Berlin");
}

TEST_F(AccountRequestLayerTest, ANewConnectDropsTheRunningCheck)
{
    layer->connectToVPN(freeAccount(), configuration("demo-1"));
    layer->connectToVPN(loginBasicAccount(), configuration("demo-2"));
    ASSERT_TRUE(waitFor([&] { return !bottom->calls.isEmpty(); }));
    QTest::qWait(100);
    EXPECT_EQ(bottom->calls, QStringList({ "connect demo-2" }));
    EXPECT_EQ(bottom->accounts.back(), loginBasicAccount());
}

// An error from below while the check runs ends the check first and takes the status below (Unknown
// while the service link is down): the client core's disconnect on that error goes below, so no
// cancel is shown here, and the check's late answer passes nothing down.
TEST_F(AccountRequestLayerTest, AnErrorBelowEndsTheCheckWithTheStatusBelow)
{
    disconnectOnError();
    struct Case
    {
        char const* name;
        BaseVPNLayer::Status below;
        std::function<void()> error;
        QStringList trace;
        QStringList calls;
    };
    QList<Case> const cases {
        { "service link down", BaseVPNLayer::Unknown,
            [this] { emit bottom->applicationError("Cannot connect to the local service"); },
            { "error Cannot connect to the local service", "status Unknown" }, { "disconnect" } },
        { "service link up", BaseVPNLayer::Idle,
            [this] { emit bottom->applicationError("The local service closed the connection"); },
            { "error The local service closed the connection", "status Idle" }, { "disconnect" } },
        { "error of the service", BaseVPNLayer::Idle, [this] { emit bottom->vpnError("AUTH_FAILED", true); },
            { "vpnError AUTH_FAILED (auth)", "status Idle" }, {} },
    };
    for (auto const& row : cases) {
        bottom->setStatus(row.below);
        layer->connectToVPN(freeAccount(), configuration());
        trace->take();
        bottom->calls.clear();
        row.error();
        EXPECT_EQ(trace->take(), row.trace) << row.name;
        EXPECT_EQ(layer->getStatus(), row.below) << row.name;
        QTest::qWait(100);
        EXPECT_EQ(trace->take(), QStringList()) << row.name;
        EXPECT_EQ(bottom->calls, row.calls) << row.name;
    }
}

// The connect goes on below and is refused there: the error comes from below, the status follows it,
// and the client core's disconnect on that error finds no check to cancel.
TEST_F(AccountRequestLayerTest, ARefusalBelowIsNoCancel)
{
    disconnectOnError();
    bottom->onConnect = [this] { emit bottom->applicationError("Not authorized to connect to VPN service"); };
    layer->connectToVPN(freeAccount(), configuration());
    ASSERT_TRUE(waitForTrace("status Idle"));
    QTest::qWait(100);
    EXPECT_EQ(trace->take(),
        QStringList({ "status Connecting", "message Verifying account",
            "error Not authorized to connect to VPN service", "status Idle" }));
    EXPECT_EQ(bottom->calls, QStringList({ "connect demo-1", "disconnect" }));
}

} // namespace
