#pragma once

// A request layer's surroundings: a recording layer below it, the stand-in account service on
// loopback, the real backend client and a settings file in a temporary folder.
#include "LayerTrace.h"
#include "LinkTestSupport.h"
#include "RecordingVPNLayer.h"
#include "StandinAccountService.h"
#include "api/BackendUrls.h"
#include "api/NetworkManager.h"
#include "store/SettingsManager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace RequestLayerSupport {

inline ConfigurationModel configuration(std::string const& uid = "demo-1", std::string const& name = "Demo server")
{
    return ConfigurationModel(uid, name, "nl", ConfigurationFlags::None, {},
        ConfigurationOpenVPNModel(
            "client\n", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}));
}

inline AccountModel freeAccount()
{
    return AccountModel(AccountFreeModel());
}

inline AccountModel loginBasicAccount()
{
    return AccountModel(AccountLoginBasicModel("basic-user", "basic-pass"));
}

// The stand-in's demo account.
inline AccountModel onlineAccount()
{
    return AccountModel(AccountOnlineModel(
        AccountEmailInteractiveModel("demo@lumatrel.test", "demo-pass 1"), std::nullopt, std::nullopt, std::nullopt));
}

// A reply that is no JSON object: the request reports a failure after one attempt.
inline QJsonObject unreadable()
{
    return StandinAccountService::body(200, QStringLiteral("not json"));
}

inline QJsonObject heldUntilRelease(QJsonObject reply)
{
    reply.insert(QStringLiteral("until_release"), true);
    return reply;
}

inline QJsonObject refusal(QString const& message)
{
    return StandinAccountService::json(200,
        QJsonObject { { "errors", QJsonArray { QJsonObject { { "error", "refused" }, { "message", message } } } } });
}

} // namespace RequestLayerSupport

template<typename Layer> class RequestLayerFixture : public StandinFixture
{
protected:
    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        BackendUrls::setBasesForTesting(standin.apiBase, standin.serviceBase);
        settings = new SettingsManager(folder.filePath(QStringLiteral("Lumatrel.conf")), &owner);
        bottom = new RecordingVPNLayer(&owner);
        layer = new Layer(&network, settings, bottom, &owner);
        trace = std::make_unique<LayerTrace>(layer);
        bottom->setStatus(BaseVPNLayer::Idle);
        // Like the layers below, it takes a connect it accepts into Connecting.
        bottom->onConnect = [this] { bottom->setStatus(BaseVPNLayer::Connecting); };
        trace->take();
    }

    void TearDown() override
    {
        // A reply still on its way must not reach a layer of the next test.
        QTest::qWait(20);
        BackendUrls::setBasesForTesting({}, {});
    }

    // What the client core does with an error while the status is Connecting or Connected.
    void disconnectOnError()
    {
        QObject::connect(layer, &BaseVPNLayer::applicationError, &owner, [this] {
            if (layer->getStatus() == BaseVPNLayer::Connecting || layer->getStatus() == BaseVPNLayer::Connected) {
                layer->disconnectFromVPN();
            }
        });
    }

    bool waitForTrace(QString const& line, int timeoutMs = 10000)
    {
        return LinkTestSupport::waitFor([&] { return trace->lines.contains(line); }, timeoutMs);
    }

    QTemporaryDir folder;
    QObject owner;
    NetworkManager network;
    SettingsManager* settings = nullptr;
    RecordingVPNLayer* bottom = nullptr;
    Layer* layer = nullptr;
    std::unique_ptr<LayerTrace> trace;
};
