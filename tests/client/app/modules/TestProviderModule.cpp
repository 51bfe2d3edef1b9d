/*
 * Checks ProviderModule. It reports itself registered whenever a provider model is stored, and
 * enabled when the stored status reads as enabled, in upper case too. doRegister asks the
 * backend's provision path and either stores the answer and emits registrationSucceed, or emits
 * registrationFailed with a message.
 */
#include "BackendFixture.h"
#include "app/modules/ProviderModule.h"

#include <QSignalSpy>

namespace {

class ProviderModuleTest : public BackendFixture
{
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        module = std::make_unique<ProviderModule>(network, settings.get());
    }

    void TearDown() override
    {
        module.reset();
        BackendFixture::TearDown();
    }

    std::unique_ptr<ProviderModule> module;
};

TEST_F(ProviderModuleTest, RegistrationAndItsStatus)
{
    EXPECT_FALSE(module->getIsRegistered());
    EXPECT_FALSE(module->getIsEnabled());
    settings->storeProviderModel(ProviderModel::create("node-1", "disabled"));
    EXPECT_TRUE(module->getIsRegistered());
    EXPECT_FALSE(module->getIsEnabled());
    // Upper-case "ENABLED" counts as enabled, so the status comparison ignores case.
    settings->storeProviderModel(ProviderModel::create("node-1", "ENABLED"));
    EXPECT_TRUE(module->getIsEnabled());
}

TEST_F(ProviderModuleTest, RegisteringStoresTheBackendsAnswer)
{
    QSignalSpy succeed(module.get(), &ProviderModule::registrationSucceed);
    module->doRegister();
    // Success is never signalled synchronously, because the answer arrives through the event loop.
    EXPECT_EQ(succeed.count(), 0);
    ASSERT_TRUE(succeed.wait(30000));
    EXPECT_TRUE(module->getIsRegistered());
    EXPECT_TRUE(module->getIsEnabled());
}

TEST_F(ProviderModuleTest, FailedRegistrationPassesTheText)
{
    QSignalSpy failed(module.get(), &ProviderModule::registrationFailed);
    // Scripts a 404 answer for the provision path on the service host.
    backend.script(
        QStringLiteral("service"), QStringLiteral("/provision"), { StandinAccountService::body(404, QString()) });
    module->doRegister();
    ASSERT_TRUE(failed.wait(30000));
    // A failure carries a non-empty text and stores nothing, so the module stays unregistered.
    EXPECT_FALSE(failed.at(0).at(0).toString().isEmpty());
    EXPECT_FALSE(module->getIsRegistered());
}

} // namespace
