// The provider status layer: a connect passes only with an enabled registration, and a registration
// that goes away while the VPN is in use ends it.
#include "LayerTrace.h"
#include "RecordingVPNLayer.h"
#include "store/SettingsManager.h"
#include "vpn/ProviderStatusVPNLayer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

ConfigurationModel configuration()
{
    return ConfigurationModel("cfg-1", "Amsterdam", "NL", ConfigurationFlags::None, {},
        ConfigurationOpenVPNModel(
            "client\n", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}));
}

// A free account; the refusals below depend only on the stored provider registration.
AccountModel const account { AccountFreeModel() };

class ProviderStatusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Giving the lower layer its own uid shows whether the layer took the new configuration's
        // uid or still reports the one below it.
        bottom->uid = "below";
    }

    // The members are built in declaration order: the settings file path needs the folder first,
    // and the trace needs the layer. On teardown the owner goes before the folder and deletes the
    // layers and settings parented to it.
    QTemporaryDir folder;
    QObject owner;
    SettingsManager* settings = new SettingsManager(folder.filePath("Lumatrel.conf"), &owner);
    RecordingVPNLayer* bottom = new RecordingVPNLayer(&owner);
    ProviderStatusVPNLayer* layer = new ProviderStatusVPNLayer(settings, bottom, &owner);
    LayerTrace trace { layer };
};

TEST_F(ProviderStatusTest, WithoutARegistrationEveryConnectIsRefused)
{
    bottom->setStatus(BaseVPNLayer::Idle);
    trace.take();
    layer->connectToVPN(account, configuration());
    // With no registration stored, the lower layer receives no call at all.
    EXPECT_EQ(trace.take(), QStringList({ "error Not authorized to connect to VPN service" }));
    EXPECT_EQ(bottom->calls, QStringList());
    // The refused configuration is not recorded.
    EXPECT_EQ(layer->getUid(), "below");
    EXPECT_EQ(layer->getStatus(), BaseVPNLayer::Idle);
}

class RegistrationStatus : public ProviderStatusTest, public ::testing::WithParamInterface<std::pair<char const*, bool>>
{
};

TEST_P(RegistrationStatus, OnlyEnabledInAnyLetterCaseLetsTheConnectThrough)
{
    bottom->setStatus(BaseVPNLayer::Idle);
    trace.take();
    // The status string is compared without regard to letter case but otherwise exactly, so
    // "enabled " with a trailing blank is refused.
    settings->storeProviderModel(ProviderModel::create("node-1", GetParam().first));
    layer->connectToVPN(account, configuration());
    bool const passed = GetParam().second;
    EXPECT_EQ(bottom->calls, passed ? QStringList({ "connect cfg-1" }) : QStringList());
    EXPECT_EQ(trace.take(), passed ? QStringList() : QStringList({ "error Not authorized to connect to VPN service" }));
    EXPECT_EQ(layer->getUid(), passed ? "cfg-1" : "below");
}

INSTANTIATE_TEST_SUITE_P(Table, RegistrationStatus,
    ::testing::Values(std::make_pair("enabled", true), std::make_pair("ENABLED", true), std::make_pair("EnAbLed", true),
        std::make_pair("disabled", false), std::make_pair("pending", false), std::make_pair("enabled ", false)));

class RegistrationChange : public ProviderStatusTest,
                           public ::testing::WithParamInterface<std::pair<BaseVPNLayer::Status, bool>>
{
};

TEST_P(RegistrationChange, ALostRegistrationAbortsUnlessIdle)
{
    // An enabled registration is stored before the status is set, so the connect state is in place
    // before the registration changes.
    settings->storeProviderModel(ProviderModel::create("node-1", "enabled"));
    bottom->setStatus(GetParam().first);
    trace.take();

    // Stored again unchanged and enabled: nothing.
    settings->storeProviderModel(ProviderModel::create("node-1", "enabled"));
    EXPECT_EQ(trace.take(), QStringList());

    // Both a disabled registration and a removed one each produce an error followed by an abort.
    // The abort shows only in the trace, never as a call on the lower layer.
    settings->storeProviderModel(ProviderModel::create("node-1", "disabled"));
    settings->storeProviderModel(std::nullopt);
    QStringList const once { "error Not authorized to connect to VPN service", "abort" };
    EXPECT_EQ(trace.take(), GetParam().second ? once + once : QStringList());
    EXPECT_EQ(bottom->calls, QStringList());
}

// Only Idle counts as not in use; Unknown is treated like Connected and Connecting.
INSTANTIATE_TEST_SUITE_P(Table, RegistrationChange,
    ::testing::Values(std::make_pair(BaseVPNLayer::Idle, false), std::make_pair(BaseVPNLayer::Connected, true),
        std::make_pair(BaseVPNLayer::Connecting, true), std::make_pair(BaseVPNLayer::Unknown, true)));

} // namespace
