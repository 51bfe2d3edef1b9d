#pragma once

// The modules' collaborators with the backend's two hosts played by the stand-in service on
// loopback: one stand-in per test suite, emptied before each test; the built-in addresses are
// restored afterwards.
#include "ModuleFixture.h"
#include "ProcessSupport.h"
#include "SharedNetwork.h"
#include "StandinAccountService.h"
#include "api/BackendUrls.h"

#include <QJsonArray>
#include <QJsonObject>

class BackendFixture : public ModuleFixture
{
protected:
    static void SetUpTestSuite() { shared = std::make_unique<StandinAccountService>(); }
    static void TearDownTestSuite() { shared.reset(); }

    void SetUp() override
    {
        ModuleFixture::SetUp();
        ASSERT_TRUE(backend.isRunning());
        ASSERT_TRUE(backend.reset());
        BackendUrls::setBasesForTesting(backend.apiBase, backend.serviceBase);
    }

    void TearDown() override { BackendUrls::setBasesForTesting(QString(), QString()); }

    // A refusal as the account service words it.
    static QJsonObject refusal(const QString& message)
    {
        return StandinAccountService::json(200,
            QJsonObject {
                { "errors", QJsonArray { QJsonObject { { "error", "refused" }, { "message", message } } } } });
    }

    static const char* demoEmail() { return "demo@lumatrel.test"; }
    static const char* demoPassword() { return "demo-pass 1"; }

    static inline std::unique_ptr<StandinAccountService> shared;
    StandinAccountService& backend = *shared;
    NetworkManager* const network = sharedNetwork();
};
