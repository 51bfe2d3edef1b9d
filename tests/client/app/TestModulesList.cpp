/*
 * Checks how ModulesList passes application, sign-in and VPN events to its registered modules, and
 * in what order. The fixture registers three RecordingModule objects, A, B and C, which all write
 * "<name>:<event>" to one shared trace. Each test drives the list directly or through the
 * fixture's settings and client, drains the trace with take() and compares it with events().
 * Start, sign-in and connect go in registration order; finish, sign-out and disconnect go in
 * reverse. Sign-in state follows the stored account, but only once a provider model is stored.
 */
#include "PipelineFixture.h"
#include "app/ModulesList.h"
#include "app/modules/BaseApplicationModule.h"

#include <QSignalSpy>

namespace {

// Notes every life event it gets as "<name>:<event>" in a trace shared by all modules.
class RecordingModule : public BaseApplicationModule
{
public:
    // Passes nullptr as the base's first argument. The trace pointer is the fixture's list, which
    // all three modules write to, so one trace shows how calls interleave across modules.
    RecordingModule(const std::string& name, QStringList* trace, SettingsManager* settingsManager)
        : BaseApplicationModule(nullptr, settingsManager)
        , name(QString::fromStdString(name))
        , trace(trace)
    {
    }

    void onApplicationStarted() override { note("started"); }
    void onApplicationFinished() override { note("finished"); }
    void onUserLoggedIn() override
    {
        note("in");
        // The hook is empty unless a test sets it. It runs after this module has noted its
        // sign-in, so a test can change settings while the fan-out is still under way.
        if (onLoggedIn) {
            onLoggedIn();
        }
    }
    void onUserLoggedOut() override { note("out"); }
    void onVPNConnected() override { note("connected"); }
    void onVPNDisconnected() override { note("disconnected"); }

    std::function<void()> onLoggedIn;

private:
    void note(const char* event) { trace->append(name + QLatin1Char(':') + QLatin1String(event)); }

    QString name;
    QStringList* trace;
};

class ModulesListTest : public PipelineFixture
{
protected:
    void SetUp() override
    {
        PipelineFixture::SetUp();
        list = std::make_unique<ModulesList>(settings.get(), client.get());
        for (const char* name : { "A", "B", "C" }) {
            modules.push_back(std::make_unique<RecordingModule>(name, &trace, settings.get()));
            // Registration order A, B, C is the forward order that enumModules and every forward
            // fan-out follow.
            list->registerModule(name, modules.back().get());
        }
    }

    void TearDown() override
    {
        // The list is destroyed first, while the modules whose raw pointers it was given still
        // exist.
        list.reset();
        modules.clear();
        PipelineFixture::TearDown();
    }

    // The trace since the last call, which is then forgotten.
    QStringList take()
    {
        QStringList taken = trace;
        trace.clear();
        return taken;
    }

    // For example, events("out", false) yields C:out, B:out, A:out, the shape every reverse
    // fan-out is checked against.
    static QStringList events(const char* event, bool forward)
    {
        QStringList expected;
        for (const char* name : { "A", "B", "C" }) {
            expected.append(QStringLiteral("%1:%2").arg(QLatin1String(name), QLatin1String(event)));
        }
        if (!forward) {
            std::reverse(expected.begin(), expected.end());
        }
        return expected;
    }

    QStringList trace;
    std::vector<std::unique_ptr<RecordingModule>> modules;
    std::unique_ptr<ModulesList> list;
};

TEST_F(ModulesListTest, EnumeratesInRegistrationOrderBothWays)
{
    QStringList names;
    list->enumModules(ModulesList::Forward, [&](const std::string& name, BaseApplicationModule* module) {
        names.append(QString::fromStdString(name));
        // names.size() - 1 is the index of the module just reached, so the n-th callback must get
        // the n-th registered pointer.
        EXPECT_EQ(module, modules.at(static_cast<std::size_t>(names.size() - 1)).get());
    });
    list->enumModules(ModulesList::Reverse,
        [&](const std::string& name, BaseApplicationModule*) { names.append(QString::fromStdString(name)); });
    EXPECT_EQ(names, QStringList({ "A", "B", "C", "C", "B", "A" }));

    ModulesList empty(settings.get(), client.get());
    int calls = 0;
    // A list with nothing registered calls neither callback, in either direction.
    empty.enumModules(ModulesList::Forward, [&](const std::string&, BaseApplicationModule*) { ++calls; });
    empty.enumModules(ModulesList::Reverse, [&](const std::string&, BaseApplicationModule*) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST_F(ModulesListTest, NoSignInStateIsReportedBeforeTheRegistrationIsStored)
{
    list->onApplicationStarted();
    EXPECT_EQ(take(), events("started", true));

    // Accounts come and go unreported while no registration is stored.
    settings->storeAccountModel(AccountModel::create(AccountFreeModel()));
    settings->storeAccountModel(std::nullopt);
    EXPECT_EQ(take(), QStringList());

    // The registration brings exactly one fan-out: the sign-out, last-registered first.
    settings->storeProviderModel(ProviderModel::create("node-1", "enabled"));
    // Storing the provider while no account is stored counts as a change to signed out. A second
    // provider model brings nothing more.
    EXPECT_EQ(take(), events("out", false));
    settings->storeProviderModel(ProviderModel::create("node-2", "disabled"));
    EXPECT_EQ(take(), QStringList());

    settings->storeAccountModel(emailAccount());
    EXPECT_EQ(take(), events("in", true));
    // Another account while one is stored is no change.
    settings->storeAccountModel(AccountModel::create(AccountLoginBasicModel("other", "password")));
    EXPECT_EQ(take(), QStringList());
    settings->storeAccountModel(std::nullopt);
    EXPECT_EQ(take(), events("out", false));
    settings->storeAccountModel(std::nullopt);
    EXPECT_EQ(take(), QStringList());
}

TEST_F(ModulesListTest, StoredAccountSignsInRightAfterTheStart)
{
    settings->storeProviderModel(ProviderModel::create("node-1", "enabled"));
    settings->storeAccountModel(emailAccount());
    list->onApplicationStarted();
    // With both models stored before the start, the sign-in fan-out comes right after the start
    // fan-out, in the same forward order.
    EXPECT_EQ(take(), events("started", true) + events("in", true));
}

TEST_F(ModulesListTest, VPNConnectedGoesForwardAndDisconnectedInReverse)
{
    storeConnectableSetup();
    list->onApplicationStarted();
    take();

    ASSERT_TRUE(connectThroughTheService());
    EXPECT_EQ(take(), events("connected", true));
    service->disconnected();
    // The test waits for the client to report Idle before reading the trace, since the disconnect
    // is not handled within the call above.
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return client->getStatus() == ClientImpl::Idle; }));
    EXPECT_EQ(take(), events("disconnected", false));
}

TEST_F(ModulesListTest, AHookThatSignsOutDuringTheSignInFansOutOnlyTheChange)
{
    settings->storeProviderModel(ProviderModel::create("node-1", "enabled"));
    list->onApplicationStarted();
    take();

    // Only A gets the hook, so the nested sign-out reaches all three modules after A:in and before
    // B and C hear of the sign-in.
    modules.at(0)->onLoggedIn = [&] { settings->storeAccountModel(std::nullopt); };
    settings->storeAccountModel(emailAccount());
    // The inner sign-out runs inside A's hook; the outer sign-in then goes on to B and C.
    EXPECT_EQ(take(), QStringList({ "A:in", "C:out", "B:out", "A:out", "B:in", "C:in" }));
}

TEST_F(ModulesListTest, FinishingGoesInReverseAndStopsEveryFanOut)
{
    storeConnectableSetup();
    list->onApplicationStarted();
    take();
    ASSERT_TRUE(connectThroughTheService());
    take();

    list->onApplicationFinished();
    EXPECT_EQ(take(), events("finished", false));

    // After the finish, neither clearing the account nor a disconnect reaches any module.
    settings->storeAccountModel(std::nullopt);
    service->disconnected();
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return client->getStatus() == ClientImpl::Idle; }));
    EXPECT_EQ(take(), QStringList());
}

TEST_F(ModulesListTest, FinishingBeforeTheRegistrationStopsWatchingIt)
{
    list->onApplicationStarted();
    list->onApplicationFinished();
    take();
    // Without the finish, this store would bring the reverse sign-out fan-out seen in the
    // registration test.
    settings->storeProviderModel(ProviderModel::create("node-1", "enabled"));
    EXPECT_EQ(take(), QStringList());
}

} // namespace
