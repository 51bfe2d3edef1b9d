// The client core end to end without root: all five layers over a real service link to a stand-in
// service endpoint in this process (its own socket suffix, answering like lumatreld), the stand-in
// account service on loopback, and a real settings file in a temporary folder.
#include "ClientFixture.h"
#include "RawLinkService.h"
#include "ServiceStandIn.h"

#include <QJsonArray>
#include <QJsonObject>

using LinkTestSupport::waitFor;

namespace {

QString const cannotConnect = QStringLiteral("Cannot connect to the local service");
QString const demoCredentials = QStringLiteral("user=lumatrel-test password=se\"cr\\et pass");

class ClientImplTest : public ClientFixture
{
protected:
    void startService() { service = std::make_unique<ServiceStandIn>(suffix); }

    // A signed-in user's application with the service already greeting it.
    void startSignedIn(bool killSwitch = true)
    {
        signIn({ configuration("demo-1", "Demo server"), configuration("demo-2", "Second server") }, killSwitch);
        startService();
        createClient(suffix);
        ASSERT_TRUE(waitForStatus(ClientImpl::Idle));
        trace->take();
        firstRow = events->rowCount();
    }

    // Connects and lets the service confirm; everything recorded so far is forgotten.
    void connectAndConfirm()
    {
        client->connectToVPN();
        ASSERT_TRUE(service->waitForCommands(2, 15000));
        service->endpoint->sendVPNConnected(QStringLiteral("demo-1"));
        ASSERT_TRUE(waitForStatus(ClientImpl::Connected));
        ASSERT_TRUE(service->waitForCommands(3));
        service->take();
        trace->take();
        firstRow = events->rowCount();
    }

    QStringList rows() { return eventRows(*events, firstRow); }

    QString const suffix = LinkTestSupport::uniqueSuffix();
    std::unique_ptr<ServiceStandIn> service;
    int firstRow = 0;
};

TEST_F(ClientImplTest, ConnectsThroughEveryCheckCountsTrafficAndDisconnects)
{
    startSignedIn();
    EXPECT_EQ(client->getStatus(), ClientImpl::Idle);

    client->connectToVPN();
    ASSERT_TRUE(service->waitForCommands(2, 15000));
    // The account check and the permission ran first, in that order, each once.
    QJsonArray const log = standin.log();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log.at(0).toObject().value("path").toString(), "/account");
    EXPECT_EQ(log.at(1).toObject().value("path").toString(), "/connect");
    EXPECT_EQ(StandinAccountService::field(log.at(1).toObject(), "configuration"), "demo-1");
    // The record carries the account's own OpenVPN credentials (as the configuration's flags ask) and
    // the profile with its CA inline; the kill switch follows the setting.
    EXPECT_EQ(service->take(),
        QStringList({ "VPN_CONNECT demo-1 Demo server " + demoCredentials, "VPN_ENABLE_KILL_SWITCH" }));
    EXPECT_EQ(service->profiles.value(0), "client\ndev tun\nremote 127.0.0.1 1194\n<ca>\nTEST-CA\n</ca>\n");

    service->endpoint->sendVPNMessage("demo-1", "Handshake done");
    service->endpoint->sendVPNInformation("demo-1", "10.199.77.1");
    service->endpoint->sendVPNConnected("demo-1");
    ASSERT_TRUE(waitForStatus(ClientImpl::Connected));
    EXPECT_EQ(trace->take(),
        QStringList({ "status Connecting Demo server", "vpnInformation demo-1 10.199.77.1",
            "status Connected Demo server", "vpnConnected Demo server" }));
    EXPECT_EQ(client->getConfigurationName(), "Demo server");
    // Connected is remembered for the next start, which the service layer answers with the kill switch.
    EXPECT_EQ(rememberedConfiguration(), std::string("demo-1"));
    ASSERT_TRUE(service->waitForCommands(1));
    EXPECT_EQ(service->take(), QStringList({ "VPN_ENABLE_KILL_SWITCH" }));

    // A second connect while connected is ignored: no command, and the tunnel stays.
    client->connectToVPN();
    QTest::qWait(100);
    EXPECT_EQ(service->commands, QStringList());
    EXPECT_EQ(client->getStatus(), ClientImpl::Connected);

    // Traffic: the accumulators start at 0 with the check's reply; connected time loses no fraction.
    auto const limits = settings->fetchVPNStatisticsModel();
    ASSERT_TRUE(limits && limits->time && limits->data);
    EXPECT_EQ(limits->time->accumulator, 0u);
    EXPECT_EQ(limits->data->accumulator, 0u);
    client->now = client->now.addMSecs(1600);
    service->endpoint->sendVPNStatistics("demo-1", 1000, 200);
    ASSERT_TRUE(waitFor([&] { return settings->fetchVPNStatisticsModel()->data->accumulator == 1200; }));
    EXPECT_EQ(settings->fetchVPNStatisticsModel()->time->accumulator, 1u);
    client->now = client->now.addMSecs(1600);
    service->endpoint->sendVPNStatistics("demo-1", 30, 4);
    ASSERT_TRUE(waitFor([&] { return settings->fetchVPNStatisticsModel()->data->accumulator == 1234; }));
    EXPECT_EQ(settings->fetchVPNStatisticsModel()->time->accumulator, 3u);
    EXPECT_EQ(settings->fetchVPNStatisticsModel()->time->limit, limits->time->limit);
    EXPECT_EQ(settings->fetchVPNStatisticsModel()->data->usage, limits->data->usage);

    // The user's disconnect forgets the remembered configuration first.
    client->disconnectFromVPN();
    EXPECT_EQ(rememberedConfiguration(), std::nullopt);
    ASSERT_TRUE(service->waitForCommands(2));
    EXPECT_EQ(service->take(), QStringList({ "VPN_ENABLE_KILL_SWITCH", "VPN_DISCONNECT" }));
    service->endpoint->sendVPNDisconnecting("demo-1");
    service->endpoint->sendVPNDisconnected("demo-1");
    ASSERT_TRUE(waitForStatus(ClientImpl::Idle));
    EXPECT_EQ(trace->take(),
        QStringList({ "status Disconnecting Demo server", "status Idle Demo server", "vpnDisconnected Demo server" }));

    client->logout();
    ASSERT_TRUE(service->waitForCommands(1));
    EXPECT_EQ(service->take(), QStringList({ "VPN_LOGOUT" }));

    EXPECT_EQ(eventRows(*events),
        QStringList({ "important: Connected to the daemon", "important: Protocol version 2.21.0",
            "plain: Verifying account", "plain: Connecting to Demo server", "plain: Handshake done",
            "important: Connected to Demo server", "important: Disconnected from Demo server" }));
    // The check stored the account rebuilt from the reply, with the VPN credentials it used.
    auto const account = settings->fetchAccountModel();
    ASSERT_TRUE(account);
    auto const& online = std::get<AccountOnlineModel>(account->account);
    ASSERT_TRUE(online.openvpn);
    EXPECT_EQ(online.openvpn->username, std::string("lumatrel-test"));
    EXPECT_EQ(settings->fetchSettingsModel()->selectedConfiguration, std::string("demo-1"));
}

// The tunnel came up after the user had cancelled: not connected, not remembered for the next start.
TEST_F(ClientImplTest, ConnectedWhileCancellingIsNeitherShownNorRemembered)
{
    startSignedIn();
    client->connectToVPN();
    ASSERT_TRUE(service->waitForCommands(2, 15000));
    client->disconnectFromVPN();
    ASSERT_TRUE(waitForStatus(ClientImpl::Cancelling));
    service->endpoint->sendVPNConnected("demo-1");
    service->endpoint->sendVPNDisconnecting("demo-1");
    service->endpoint->sendVPNDisconnected("demo-1");
    ASSERT_TRUE(waitForStatus(ClientImpl::Idle));
    EXPECT_EQ(trace->take(),
        QStringList({ "status Connecting Demo server", "status Cancelling Demo server", "status Idle Demo server" }));
    EXPECT_EQ(rememberedConfiguration(), std::nullopt);
    EXPECT_EQ(rows().last(), "important: Cancelled connecting to Demo server");
    EXPECT_FALSE(rows().contains("important: Connected to Demo server"));
}

TEST_F(ClientImplTest, TheSelectedConfigurationOrElseTheFirstAvailable)
{
    startSignedIn(false);
    settings->storeSettingsModel(SettingsModel::create(std::string("demo-2"), std::nullopt, false, std::nullopt));
    client->connectToVPN();
    ASSERT_TRUE(service->waitForCommands(2, 15000));
    EXPECT_EQ(service->take(),
        QStringList({ "VPN_CONNECT demo-2 Second server " + demoCredentials, "VPN_DISABLE_KILL_SWITCH" }));
    service->endpoint->sendVPNDisconnected("demo-2");
    ASSERT_TRUE(waitForStatus(ClientImpl::Idle));

    settings->storeSettingsModel(SettingsModel::create(std::string("gone"), std::nullopt, false, std::nullopt));
    service->take();
    client->connectToVPN();
    ASSERT_TRUE(waitFor(
        [&] { return service->commands.contains("VPN_CONNECT demo-1 Demo server " + demoCredentials); }, 15000));
}

TEST_F(ClientImplTest, NoConfigurationIsAnErrorAndNoConnect)
{
    startSignedIn();
    settings->storeConfigurationListModel(std::nullopt);
    client->connectToVPN();
    EXPECT_EQ(trace->take(), QStringList({ "errorOccurred There is no active VPN configuration" }));
    EXPECT_EQ(rows(), QStringList({ "error: There is no active VPN configuration" }));
    QTest::qWait(100);
    EXPECT_EQ(standin.log().size(), 0);
    EXPECT_EQ(service->commands, QStringList());
}

class CancelDuringCheck : public ClientImplTest, public ::testing::WithParamInterface<char const*>
{
};

// A disconnect while a check runs is answered by that layer alone; its late reply changes nothing.
TEST_P(CancelDuringCheck, CancelsLocallyAndIgnoresTheLateReply)
{
    startSignedIn();
    QString const path = QString::fromLatin1(GetParam());
    QJsonObject const reply = path == "/account"
        ? StandinAccountService::json(200, QJsonObject { { "emailaddress", "demo@lumatrel.test" } })
        : StandinAccountService::json(200, QJsonObject { { "errors", QJsonArray() } });
    QJsonObject held = reply;
    held.insert("until_release", true);
    ASSERT_TRUE(standin.script("api", path, { held }));

    client->connectToVPN();
    ASSERT_TRUE(waitFor([&] { return standin.requests(path).size() == 1; }, 15000));
    client->disconnectFromVPN();
    ASSERT_TRUE(waitForStatus(ClientImpl::Idle));
    EXPECT_EQ(trace->take(),
        QStringList({ "status Connecting Demo server", "status Cancelling Demo server", "status Idle Demo server" }));
    EXPECT_EQ(rows().mid(rows().size() - 1), QStringList({ "important: Cancelled connecting to Demo server" }));

    auto const accountBefore = settings->fetchAccountModel();
    ASSERT_TRUE(standin.release());
    QTest::qWait(500);
    EXPECT_EQ(trace->take(), QStringList());
    EXPECT_EQ(service->commands, QStringList());
    EXPECT_EQ(settings->fetchAccountModel(), accountBefore);
    EXPECT_EQ(standin.requests("/connect").size(), path == "/connect" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Checks, CancelDuringCheck, ::testing::Values("/account", "/connect"));

TEST_F(ClientImplTest, ARefusalShowsItsTitleAndButtonsOnly)
{
    startSignedIn();
    QJsonObject const refusal { { "errors",
        QJsonArray { QJsonObject { { "title", "Limit reached" }, { "message", "Your data limit is used up" },
            { "actions",
                QJsonArray { QJsonObject { { "title", "Upgrade" }, { "action", "https://www.lumatrel.com/subscribe" } },
                    QJsonObject { { "title", "Close" }, { "action", "close" } } } } } } } };
    ASSERT_TRUE(standin.script("api", "/connect", { StandinAccountService::json(200, refusal) }));
    client->connectToVPN();
    ASSERT_TRUE(waitForStatus(ClientImpl::Idle));
    QTest::qWait(100);
    EXPECT_EQ(trace->take(),
        QStringList({ "status Connecting Demo server",
            "showCustomError Limit reached | Your data limit is used up | Upgrade,Close | "
            "https://www.lumatrel.com/subscribe,close",
            "status Idle Demo server" }));
    EXPECT_EQ(rows(), QStringList({ "plain: Verifying account", "error: Connection interrupted" }));
    EXPECT_EQ(service->commands, QStringList());
}

// The interface signs the user out on the notice; no cancel is shown and the status ends Idle.
TEST_F(ClientImplTest, ARejectedAccountSignsOutWithoutAFakeCancel)
{
    startSignedIn();
    QObject::connect(client, &ClientImpl::accountIsInvalid, &owner, [this] {
        client->logout();
        settings->storeAccountModel(std::nullopt);
    });
    QJsonObject const rejection { { "errors",
        QJsonArray { QJsonObject { { "error", "blocked" }, { "message", "The account is blocked" } } } } };
    ASSERT_TRUE(standin.script("api", "/account", { StandinAccountService::json(200, rejection) }));

    client->connectToVPN();
    ASSERT_TRUE(trace->waitFor("accountIsInvalid"));
    QTest::qWait(200);
    EXPECT_EQ(trace->take(),
        QStringList({ "status Connecting Demo server", "errorOccurred The account is blocked",
            "status Idle Demo server", "accountIsInvalid" }));
    EXPECT_EQ(rows(), QStringList({ "plain: Verifying account", "error: The account is blocked" }));
    ASSERT_TRUE(service->waitForCommands(1));
    EXPECT_EQ(service->take(), QStringList({ "VPN_LOGOUT" }));
    EXPECT_FALSE(settings->fetchAccountModel());
}

TEST_F(ClientImplTest, ARefusalBelowTheChecksIsNoCancel)
{
    startSignedIn();
    settings->storeProviderModel(ProviderModel::create("demo-node-1", "disabled"));
    client->connectToVPN();
    ASSERT_TRUE(waitFor([&] { return trace->lines.contains("status Idle Demo server"); }, 15000));
    QTest::qWait(100);
    EXPECT_EQ(trace->take(),
        QStringList({ "status Connecting Demo server", "errorOccurred Not authorized to connect to VPN service",
            "status Idle Demo server" }));
    EXPECT_EQ(rows(), QStringList({ "plain: Verifying account", "error: Not authorized to connect to VPN service" }));
    EXPECT_EQ(service->commands, QStringList());
}

TEST_F(ClientImplTest, AutoConnectsAfterARestart)
{
    startSignedIn();
    connectAndConfirm();
    EXPECT_EQ(rememberedConfiguration(), std::string("demo-1"));

    // The application ends without a disconnect; the service drops the tunnel when the link closes.
    destroyClient();
    createClient(suffix);
    ASSERT_TRUE(service->waitForCommands(2, 20000));
    EXPECT_EQ(service->take(),
        QStringList({ "VPN_CONNECT demo-1 Demo server " + demoCredentials, "VPN_ENABLE_KILL_SWITCH" }));
    EXPECT_EQ(service->clients, 2);
    EXPECT_EQ(trace->take(), QStringList({ "status Idle", "status Connecting Demo server" }));
}

TEST_F(ClientImplTest, TheServiceDownThenUp)
{
    signIn({ configuration("demo-1", "Demo server") });
    createClient(suffix);
    ASSERT_TRUE(trace->waitFor("errorOccurred " + cannotConnect));
    EXPECT_EQ(eventRows(*events), QStringList({ "error: " + cannotConnect }));
    EXPECT_EQ(client->getStatus(), ClientImpl::Unavailable);

    // The retry 5 s later fails again: logged, not shown.
    int const logged = LinkTestSupport::countLogLines("[ERR] " + cannotConnect);
    ASSERT_TRUE(waitFor([&] { return LinkTestSupport::countLogLines("[ERR] " + cannotConnect) > logged; }, 10000));
    EXPECT_EQ(trace->take(), QStringList({ "errorOccurred " + cannotConnect }));
    EXPECT_EQ(events->rowCount(), 1);

    // A connect meanwhile shows it once more: the user asked.
    client->connectToVPN();
    ASSERT_TRUE(trace->waitFor("status Unavailable Demo server"));
    EXPECT_EQ(trace->take(),
        QStringList(
            { "status Connecting Demo server", "errorOccurred " + cannotConnect, "status Unavailable Demo server" }));

    startService();
    ASSERT_TRUE(waitForStatus(ClientImpl::Idle, 10000));
    EXPECT_EQ(trace->take(), QStringList({ "status Idle Demo server" }));
    EXPECT_EQ(service->commands, QStringList());
}

class LinkDownDuringCheck : public ClientImplTest, public ::testing::WithParamInterface<bool>
{
};

// The endpoint's retry error while the account check waits for its reply (a slow account service):
// the check ends, no cancel is shown, and the status is the service layer's, Unavailable, whether or
// not an earlier connect left its record below. Connect works again once the service is back.
TEST_P(LinkDownDuringCheck, EndsTheCheckUnavailableWithoutACancel)
{
    bool const earlierConnect = GetParam();
    if (earlierConnect) {
        startSignedIn();
        connectAndConfirm();
        service.reset();
        ASSERT_TRUE(waitForStatus(ClientImpl::Unavailable));
    } else {
        signIn({ configuration("demo-1", "Demo server") });
        createClient(suffix);
        ASSERT_TRUE(waitForStatus(ClientImpl::Unavailable));
    }
    // Just after a failed attempt, so the next one fails while the check waits.
    int const failures = LinkTestSupport::countLogLines("[ERR] " + cannotConnect);
    ASSERT_TRUE(waitFor([&] { return LinkTestSupport::countLogLines("[ERR] " + cannotConnect) > failures; }, 10000));
    trace->take();
    firstRow = events->rowCount();
    QJsonObject held = StandinAccountService::json(200, QJsonObject { { "emailaddress", "demo@lumatrel.test" } });
    held.insert("until_release", true);
    ASSERT_TRUE(standin.script("api", "/account", { held }));

    client->connectToVPN();
    ASSERT_TRUE(waitFor([&] { return standin.requests("/account").size() == 1; }, 15000));
    ASSERT_TRUE(waitForStatus(ClientImpl::Unavailable, 10000)) << trace->lines.join(" / ").toStdString();
    EXPECT_EQ(trace->take(),
        QStringList(
            { "status Connecting Demo server", "errorOccurred " + cannotConnect, "status Unavailable Demo server" }));
    EXPECT_EQ(rows(), QStringList({ "plain: Verifying account", "error: " + cannotConnect }));

    // The dropped check's reply changes nothing.
    ASSERT_TRUE(standin.release());
    QTest::qWait(500);
    EXPECT_EQ(client->getStatus(), ClientImpl::Unavailable);
    EXPECT_EQ(trace->take(), QStringList());

    startService();
    ASSERT_TRUE(waitForStatus(ClientImpl::Idle, 10000));
    client->connectToVPN();
    ASSERT_TRUE(service->waitForCommands(2, 15000));
    EXPECT_EQ(service->take(),
        QStringList({ "VPN_CONNECT demo-1 Demo server " + demoCredentials, "VPN_ENABLE_KILL_SWITCH" }));
}

INSTANTIATE_TEST_SUITE_P(EarlierConnect, LinkDownDuringCheck, ::testing::Values(false, true));

TEST_F(ClientImplTest, ALinkDroppedWhileConnected)
{
    startSignedIn();
    connectAndConfirm();
    service.reset();
    ASSERT_TRUE(waitForStatus(ClientImpl::Unavailable));
    ASSERT_TRUE(
        waitFor([&] { return LinkTestSupport::countLogLines("[ERR] The local service closed the connection") > 0; }));
    // No disconnected event yet: that waits for the next Idle.
    EXPECT_EQ(trace->take(), QStringList({ "status Unavailable Demo server", "errorOccurred " + cannotConnect }));
    EXPECT_EQ(rows(), QStringList({ "error: " + cannotConnect }));

    startService();
    ASSERT_TRUE(waitForStatus(ClientImpl::Idle, 10000));
    EXPECT_EQ(trace->take(), QStringList({ "status Idle Demo server", "vpnDisconnected Demo server" }));
    // The remembered configuration stays: the user did not disconnect.
    EXPECT_EQ(rememberedConfiguration(), std::string("demo-1"));
}

TEST_F(ClientImplTest, AWrongProtocolVersionRefusesEveryCommand)
{
    signIn({ configuration("demo-1", "Demo server") });
    RawLinkService raw(suffix);
    createClient(suffix);
    ASSERT_TRUE(raw.waitForClient());
    raw.sendReady("2.20.9");
    ASSERT_TRUE(trace->waitFor("errorOccurred Unsupported the protocol version"));
    EXPECT_EQ(client->getStatus(), ClientImpl::Unavailable);

    client->connectToVPN();
    ASSERT_TRUE(trace->waitFor("status Unavailable Demo server"));
    client->disconnectFromVPN();
    client->logout();
    settings->storeSettingsModel(SettingsModel::create(std::string("demo-1"), std::nullopt, false, std::nullopt));
    QTest::qWait(200);
    EXPECT_EQ(raw.commands, QStringList());
    EXPECT_EQ(trace->take(),
        QStringList({ "errorOccurred Unsupported the protocol version", "status Connecting Demo server",
            "errorOccurred " + cannotConnect, "status Unavailable Demo server" }));
}

} // namespace
