// The filter base: calls pass down, the seven signals come up unchanged, and the copy of the last
// configuration answers the uid and name.
#include "QtTestPrinters.h"
#include "RecordingVPNLayer.h"
#include "vpn/BaseVPNFilterLayer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The name is given separately so that getName can be checked apart from the uid, including a
// non-ASCII name.
ConfigurationModel configuration(std::string const& uid, std::string const& name)
{
    return ConfigurationModel(uid, name, "NL", ConfigurationFlags::None, {},
        ConfigurationOpenVPNModel("client\n", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            ConfigurationOpenVPNFlags::None));
}

// Its contents do not matter; the account is only passed down.
AccountModel const account { AccountFreeModel() };

class FilterLayerTest : public ::testing::Test
{
protected:
    // The owner parents all three layers, so destroying the fixture deletes them; the chain is
    // recorder, filter, filter.
    QObject owner;
    RecordingVPNLayer* bottom = new RecordingVPNLayer(&owner);
    BaseVPNFilterLayer* middle = new BaseVPNFilterLayer(bottom, &owner);
    BaseVPNFilterLayer* top = new BaseVPNFilterLayer(middle, &owner);
};

TEST_F(FilterLayerTest, RelaysEverySignalUnchangedAndInOrder)
{
    QStringList seen;
    QObject::connect(
        top, &BaseVPNLayer::statusChanged, [&](BaseVPNLayer::Status s) { seen << QString("status %1").arg(s); });
    QObject::connect(top, &BaseVPNLayer::applicationState, [&](QString t) { seen << "state " + t; });
    QObject::connect(top, &BaseVPNLayer::applicationError, [&](QString t) { seen << "error " + t; });
    QObject::connect(top, &BaseVPNLayer::vpnMessage, [&](QString t) { seen << "message " + t; });
    QObject::connect(top, &BaseVPNLayer::vpnError,
        [&](QString t, bool auth) { seen << QString("vpnError %1 %2").arg(t).arg(auth); });
    QObject::connect(top, &BaseVPNLayer::vpnStatistics,
        [&](qulonglong r, qulonglong s) { seen << QString("statistics %1 %2").arg(r).arg(s); });
    QObject::connect(top, &BaseVPNLayer::abortConnection, [&] { seen << "abort"; });

    // The Idle status prints as "status 0" through QString::arg.
    bottom->setStatus(BaseVPNLayer::Idle);
    emit bottom->applicationState("a");
    emit bottom->applicationError("b");
    emit bottom->vpnMessage("c");
    emit bottom->vpnError("d", true);
    // The largest unsigned 64-bit value shows that qulonglong crosses two filters without
    // truncation.
    emit bottom->vpnStatistics(18446744073709551615ull, 7);
    emit bottom->abortConnection();

    // Direct relays: everything has arrived before the emitting call returned.
    EXPECT_EQ(seen,
        QStringList({ "status 0", "state a", "error b", "message c", "vpnError d 1",
            "statistics 18446744073709551615 7", "abort" }));
    // The top layer's status follows the bottom through the middle layer.
    EXPECT_EQ(top->getStatus(), BaseVPNLayer::Idle);
}

TEST_F(FilterLayerTest, CallsPassDownOnce)
{
    top->connectToVPN(account, configuration("a", "A"));
    top->disconnectFromVPN();
    top->removeVPN();
    // Each call reaches the bottom exactly once, not once per filter.
    EXPECT_EQ(bottom->calls, QStringList({ "connect a", "disconnect", "remove" }));
}

TEST_F(FilterLayerTest, TheLastConfigurationAnswersUidAndName)
{
    bottom->uid = "below";
    bottom->name = "Below";
    // Before any connect, the uid and name come from the layer below.
    EXPECT_EQ(top->getUid(), "below");
    EXPECT_EQ(top->getName(), "Below");

    // Kept even though the layer below refused it and stays idle.
    bottom->setStatus(BaseVPNLayer::Idle);
    top->connectToVPN(account, configuration("a", "Amsterdam"));
    EXPECT_EQ(top->getUid(), "a");
    EXPECT_EQ(top->getName(), "Amsterdam");
    // The middle layer holds its own copy of the configuration that passed through it.
    EXPECT_EQ(middle->getName(), "Amsterdam");

    top->connectToVPN(account, configuration("b", "Берлин"));
    EXPECT_EQ(top->getUid(), "b");
    EXPECT_EQ(top->getName(), QString::fromUtf8("Берлин"));
    top->disconnectFromVPN();
    // Disconnect leaves the stored copy in place, so the name remains.
    EXPECT_EQ(top->getName(), QString::fromUtf8("Берлин"));
}

} // namespace
