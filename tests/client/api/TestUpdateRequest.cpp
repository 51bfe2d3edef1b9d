/*
 * Runs UpdateRequest against replies scripted for /update, then checks the signals it sends, their
 * order, and what it writes to the SettingsManager. UpdateRun gathers the request's signals and
 * the store's change signals into one ordered list of event names. This lets a test compare a
 * whole run against a single expected list. The tests cover upgrade advice, the provider status,
 * the configuration list, error lists in a reply and a failed transport.
 */
#include "StandinRequestFixture.h"
#include "api/UpdateRequest.h"
#include "store/SettingsManager.h"

#include <QSignalSpy>
#include <QStringList>

using ApiTestSupport::cutTo;
using ApiTestSupport::longTextBound;
using ApiTestSupport::waitFor;
using ApiTestSupport::word;
using Standin = StandinAccountService;

namespace {

// Everything a caller and the store's listeners see, in the order it happened.
class UpdateRun
{
public:
    // Each run builds its own request and logs each signal as a short word, with any address or
    // error text appended.
    UpdateRun(NetworkManager* manager, SettingsManager* store)
        : request(manager, store)
    {
        QObject::connect(&request, &UpdateRequest::automaticUpdateAvailable, [this] { events << "automatic"; });
        QObject::connect(
            &request, &UpdateRequest::manualUpdateAvailable, [this](QString url) { events << "manual " + url; });
        QObject::connect(&request, &UpdateRequest::forceAutomaticUpgrade, [this] { events << "force automatic"; });
        QObject::connect(
            &request, &UpdateRequest::forceManualUpgrade, [this](QString url) { events << "force manual " + url; });
        QObject::connect(&request, &UpdateRequest::completed, [this] { events << "completed"; });
        QObject::connect(&request, &UpdateRequest::failed, [this](QString error) { events << "failed " + error; });
        // The request is the context object of the store connections, so they are dropped when
        // this run is destroyed while the store lives on. Without it, a later run's store changes
        // would call into a run that no longer exists.
        QObject::connect(store, &SettingsManager::providerModelChanged, &request, [this] { events << "provider"; });
        QObject::connect(
            store, &SettingsManager::configurationListModelChanged, &request, [this] { events << "list"; });
    }

    // Waits until the last event is completed or failed. Events logged before that, such as
    // upgrade signals and store changes, stay in the list in their order.
    bool run()
    {
        request.execute();
        return waitFor([this] {
            return !events.isEmpty() && (events.last() == "completed" || events.last().startsWith("failed "));
        });
    }

    UpdateRequest request;
    QStringList events;
};

// One configuration, stored before a test so that a kept list can be told apart from a replaced or
// removed one.
std::vector<ConfigurationModel> sampleList()
{
    return { *ConfigurationModel::create("stored-1", "Stored", "de", ConfigurationFlags::None, {},
        *ConfigurationOpenVPNModel::create("client\n", {}, {}, {}, {}, {}, {})) };
}

class UpdateRequestTest : public StandinRequestFixture
{
};

} // namespace

// One row per line of the upgrade parse table: exactly one upgrade signal, or none, and always
// before `completed()`.
TEST_F(UpdateRequestTest, UpgradeAdviceGivesOneSignalBeforeCompleted)
{
    struct Case
    {
        char const* name;
        QByteArray json;
        QStringList events;
    } const cases[] = {
        { "forced, the word false", R"({"forceupgrade": true, "upgrade": "False"})",
            { "force automatic", "completed" } },
        { "forced, an address", R"({"forceupgrade": "TRUE", "upgrade": "https://lumatrel.com/get"})",
            { "force manual https://lumatrel.com/get", "completed" } },
        { "forced, no text", R"({"forceupgrade": true, "upgrade": false})", { "force automatic", "completed" } },
        { "offered, JSON true", R"({"upgrade": true})", { "automatic", "completed" } },
        { "offered, the word true", R"({"forceupgrade": 1, "upgrade": "tRUE"})", { "automatic", "completed" } },
        { "nothing, the word false", R"({"forceupgrade": false, "upgrade": "FALSE"})", { "completed" } },
        { "offered, an empty address", R"({"upgrade": ""})", { "manual ", "completed" } },
        { "nothing, a number", R"({"upgrade": 1})", { "completed" } },
    };
    // The rows show these rules. forceupgrade forces only as JSON true or the word true in any
    // case, so 1 merely offers. The words true and false name no address, so a forced reply gives
    // force automatic. Any other text, the empty one included, is an address. A number in upgrade
    // offers nothing.
    for (auto const& row : cases) {
        ASSERT_TRUE(reply("service", "/update", row.json)) << row.name;
        // A new UpdateRun for each row, so each row's events start empty.
        UpdateRun update(&manager, store());
        ASSERT_TRUE(update.run()) << row.name;
        EXPECT_EQ(update.events, row.events) << row.name;
    }
}

// Within the one reply: the provider change, the upgrade signal, the new list, and only then, on a
// later turn, `completed()`.
TEST_F(UpdateRequestTest, OneReplyUpdatesTheProviderThenSignalsThenStoresTheList)
{
    store()->storeProviderModel(ProviderModel::create("node-7", "disabled"));
    ASSERT_TRUE(reply("service", "/update", R"({
        "status": "Enabled", "upgrade": "https://lumatrel.com/get", "forceupgrade": "true",
        "configurations": [{"configuration": "c1", "name": "One", "country": "nl",
                            "settings": {"configuration": "client\n"}}]})"));
    UpdateRun update(&manager, store());
    ASSERT_TRUE(update.run());
    // The provider is updated first, then comes the single upgrade signal, then the list is
    // stored, and completed comes last.
    EXPECT_EQ(
        update.events, (QStringList { "provider", "force manual https://lumatrel.com/get", "list", "completed" }));
    // The status Enabled is stored in lower case on the node already stored, and the node itself
    // is kept.
    EXPECT_EQ(store()->fetchProviderModel(), ProviderModel::create("node-7", "enabled"));
    auto const list = store()->fetchConfigurationListModel();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().uid, "c1");

    // The form: the common fields and the node, nothing of its own.
    auto const sent = standin.requests("/update");
    ASSERT_EQ(sent.size(), 1);
    // The field list must match exactly, so any added or missing field fails the test.
    EXPECT_EQ(Standin::fieldNames(sent[0]),
        (QStringList { "deviceid", "language", "node", "platform", "provider", "subplatform", "version" }));
    EXPECT_EQ(Standin::field(sent[0], "node"), "node-7");
}

TEST_F(UpdateRequestTest, TheStatusUpdatesOnlyAStoredProvider)
{
    ASSERT_TRUE(reply("service", "/update", R"({"status": "enabled"})"));
    UpdateRun unregistered(&manager, store());
    // With no provider stored, a status creates none and announces nothing.
    ASSERT_TRUE(unregistered.run());
    EXPECT_EQ(unregistered.events, QStringList { "completed" });
    EXPECT_FALSE(store()->fetchProviderModel());

    // Announced even when the status did not change.
    store()->storeProviderModel(ProviderModel::create("node-7", "enabled"));
    ASSERT_TRUE(reply("service", "/update", R"({"status": "ENABLED"})"));
    UpdateRun unchanged(&manager, store());
    ASSERT_TRUE(unchanged.run());
    EXPECT_EQ(unchanged.events, (QStringList { "provider", "completed" }));
    EXPECT_EQ(store()->fetchProviderModel(), ProviderModel::create("node-7", "enabled"));

    // An empty status counts as no status, so the stored provider is neither changed nor
    // announced.
    ASSERT_TRUE(reply("service", "/update", R"({"status": ""})"));
    UpdateRun empty(&manager, store());
    ASSERT_TRUE(empty.run());
    EXPECT_EQ(empty.events, QStringList { "completed" });
}

TEST_F(UpdateRequestTest, AnEmptyListRemovesTheStoredOneAMissingListKeepsIt)
{
    store()->storeConfigurationListModel(sampleList());
    // An object in place of the list counts as no list: the stored list is kept and no list event
    // is sent.
    ASSERT_TRUE(reply("service", "/update", R"({"configurations": {"not": "a list"}})"));
    UpdateRun missing(&manager, store());
    ASSERT_TRUE(missing.run());
    EXPECT_EQ(missing.events, QStringList { "completed" });
    EXPECT_EQ(store()->fetchConfigurationListModel(), sampleList());

    ASSERT_TRUE(reply("service", "/update", R"({"configurations": []})"));
    UpdateRun empty(&manager, store());
    ASSERT_TRUE(empty.run());
    // An empty list is a real answer: it is announced and leaves no list in the store.
    EXPECT_EQ(empty.events, (QStringList { "list", "completed" }));
    EXPECT_FALSE(store()->fetchConfigurationListModel());
}

TEST_F(UpdateRequestTest, AnErrorListFailsAndChangesNothing)
{
    store()->storeProviderModel(ProviderModel::create("node-7", "enabled"));
    store()->storeConfigurationListModel(sampleList());
    ASSERT_TRUE(reply("service", "/update", R"({
        "errors": [{"error": "e1", "message": "a"}, {"error": "e1", "message": "a"}, {"message": "no code"},
                   {"error": "e2", "message": "b"}],
        "status": "disabled", "upgrade": true, "forceupgrade": true, "configurations": []})"));
    UpdateRun refused(&manager, store());
    ASSERT_TRUE(refused.run());
    // Worked case: the four errors give "a" then "b". The repeated e1 entry and the entry with no
    // error code are dropped, and the messages are joined by a newline. The reply's status,
    // upgrade and list are ignored, and no upgrade signal is sent.
    EXPECT_EQ(refused.events, QStringList { "failed a\nb" });
    EXPECT_EQ(store()->fetchProviderModel(), ProviderModel::create("node-7", "enabled"));
    EXPECT_EQ(store()->fetchConfigurationListModel(), sampleList());

    // Messages that are long together are cut as one text.
    QString const longMessage = word(3000);
    ASSERT_TRUE(reply("service", "/update",
        QStringLiteral(R"({"errors": [{"error": "e1", "message": "%1"}, {"error": "e2", "message": "%1"}]})")
            .arg(longMessage)
            .toUtf8()));
    UpdateRun cut(&manager, store());
    ASSERT_TRUE(cut.run());
    // The two 3000-character messages and the newline between them are cut to longTextBound as one
    // text, not each on its own.
    EXPECT_EQ(cut.events,
        QStringList {
            QStringLiteral("failed ") + cutTo(longMessage + QLatin1Char('\n') + longMessage, longTextBound) });

    // An empty error list is no refusal.
    ASSERT_TRUE(reply("service", "/update", R"({"errors": [], "upgrade": true})"));
    UpdateRun accepted(&manager, store());
    ASSERT_TRUE(accepted.run());
    // With no errors listed, the rest of the reply is read as usual.
    EXPECT_EQ(accepted.events, (QStringList { "automatic", "completed" }));
}

TEST_F(UpdateRequestTest, ATransportFailureStoresNothing)
{
    store()->storeConfigurationListModel(sampleList());
    ASSERT_TRUE(standin.script("service", "/update", { Standin::body(404, "gone") }));
    UpdateRun failed(&manager, store());
    ASSERT_TRUE(failed.run());
    // A 404 gives one failed event and nothing else, and the stored list is kept.
    ASSERT_EQ(failed.events.size(), 1);
    EXPECT_TRUE(failed.events[0].startsWith("failed ")) << failed.events[0].toStdString();
    EXPECT_EQ(store()->fetchConfigurationListModel(), sampleList());
}
