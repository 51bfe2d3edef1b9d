// The client core's main path against the real lumatreld (in the testbed's client namespace) and the
// local OpenVPN test server: sign-in state from the stand-in account service, a connect through every
// check, the tunnel really up (a ping through it), traffic counted, disconnect and logout. Needs root.
#include "ClientFixture.h"
#include "OpenVPNTestbed.h"
#include "ServiceProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <unistd.h>

using LinkTestSupport::waitFor;

namespace {

constexpr int sessionTimeoutMs = 30000;
// One traffic report every 5 s while connected, plus a margin for a busy machine.
constexpr int statisticsTimeoutMs = 15000;

class ClientImplWithServiceTest : public ClientFixture
{
protected:
    static void SetUpTestSuite()
    {
        ClientFixture::SetUpTestSuite();
        if (::geteuid() == 0) {
            testbed = new OpenVPNTestbed(QStringLiteral("cli%1").arg(::getpid()));
        }
    }

    static void TearDownTestSuite()
    {
        delete testbed;
        testbed = nullptr;
        ClientFixture::TearDownTestSuite();
    }

    void SetUp() override
    {
        if (!testbed || !testbed->isUp()) {
            GTEST_SKIP() << "needs root and network namespaces";
        }
        ClientFixture::SetUp();
    }

    void TearDown() override
    {
        if (!testbed || !testbed->isUp()) {
            return;
        }
        ClientFixture::TearDown();
        if (service) {
            EXPECT_EQ(service->terminate(), 0) << qPrintable(service->output());
            service.reset();
        }
    }

    bool pingThroughTunnel()
    {
        // The first packets may race the server's routes: a few tries, each one ping.
        for (int attempt = 0; attempt < 5; ++attempt) {
            int exitCode = -1;
            testbed->runInClient({ QStringLiteral("ping"), QStringLiteral("-c"), QStringLiteral("1"),
                                     QStringLiteral("-W"), QStringLiteral("3"), testbed->serverTunnelAddress() },
                &exitCode);
            if (exitCode == 0) {
                return true;
            }
        }
        return false;
    }

    static inline OpenVPNTestbed* testbed = nullptr;
    QString const suffix = QStringLiteral("-client-e2e-%1").arg(::getpid());
    std::unique_ptr<ServiceProcess> service;
};

TEST_F(ClientImplWithServiceTest, ConnectsThroughTheRealServicePingsAndDisconnects)
{
    // The testbed's profile with its CA moved into the configuration's own field, so the assembly
    // embeds it again; the account's OpenVPN credentials answer the server's challenge.
    QFile caFile(testbed->folder() + QStringLiteral("/ca.crt"));
    ASSERT_TRUE(caFile.open(QIODevice::ReadOnly));
    std::string const ca = QString::fromUtf8(caFile.readAll()).trimmed().toStdString();
    signIn({ configuration("testbed-udp", "Test server", testbed->profile().toStdString(), ca) });

    service = std::make_unique<ServiceProcess>(testbed->clientNamespace(), suffix, QStringLiteral("C.UTF-8"));
    ASSERT_TRUE(service->waitUntilListening()) << qPrintable(service->output());
    createClient(suffix);
    ASSERT_TRUE(waitForStatus(ClientImpl::Idle));
    trace->take();

    client->connectToVPN();
    ASSERT_TRUE(waitForStatus(ClientImpl::Connected, sessionTimeoutMs))
        << qPrintable(eventRows(*events).join('\n')) << qPrintable(service->output());
    EXPECT_EQ(standin.requests("/account").size(), 1);
    EXPECT_EQ(standin.requests("/connect").size(), 1);
    EXPECT_TRUE(trace->lines.contains("vpnConnected Test server"));
    EXPECT_EQ(rememberedConfiguration(), std::string("testbed-udp"));
    ASSERT_TRUE(trace->waitFor(
        QStringLiteral("vpnInformation testbed-udp %1").arg(OpenVPNTestbed::serverLinkAddress()), sessionTimeoutMs));

    ASSERT_TRUE(pingThroughTunnel());
    // The ping's bytes and the connected time reach the stored accumulators with the next report.
    ASSERT_TRUE(waitFor(
        [&] {
            auto const statistics = settings->fetchVPNStatisticsModel();
            return statistics && statistics->data && statistics->data->accumulator > 0;
        },
        statisticsTimeoutMs));

    client->disconnectFromVPN();
    ASSERT_TRUE(waitForStatus(ClientImpl::Idle, sessionTimeoutMs));
    EXPECT_TRUE(trace->lines.contains("vpnDisconnected Test server"));
    EXPECT_FALSE(trace->lines.contains("status Cancelling Test server"));
    EXPECT_EQ(rememberedConfiguration(), std::nullopt);
    ASSERT_TRUE(waitFor([&] { return service->openvpnChildren().isEmpty(); }, sessionTimeoutMs));

    QStringList const rows = eventRows(*events);
    for (QString const& row :
        { QStringLiteral("important: Connected to the daemon"), QStringLiteral("plain: Verifying account"),
            QStringLiteral("plain: Connecting to Test server"), QStringLiteral("important: Connected to Test server"),
            QStringLiteral("important: Disconnected from Test server") }) {
        EXPECT_TRUE(rows.contains(row)) << qPrintable(row) << "\n" << qPrintable(rows.join('\n'));
    }
    for (QString const& row : rows) {
        EXPECT_FALSE(row.startsWith(QStringLiteral("error:"))) << qPrintable(rows.join('\n'));
    }

    // Logout: the service deletes its own logs.
    ASSERT_TRUE(waitFor([&] { return service->logText().contains(QStringLiteral("VPN_CONNECT")); }));
    client->logout();
    ASSERT_TRUE(waitFor([&] { return !service->logText().contains(QStringLiteral("VPN_CONNECT")); }));
}

} // namespace
