#pragma once

// The application's collaborators as Application builds them, in a test: a settings store in a
// temporary folder, the event list, the network manager and the client core on a service socket
// of the test's own, with the service's end of that link in the same process.
#include "ModuleFixture.h"
#include "ServiceSide.h"
#include "SharedNetwork.h"
#include "vpn/ClientImpl.h"

class PipelineFixture : public ModuleFixture
{
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        service = std::make_unique<ServiceSide>(suffix);
        client = std::make_unique<ClientImpl>(suffix, network, settings.get(), &events);
    }

    void TearDown() override
    {
        client.reset();
        service.reset();
    }

    // An account that needs no backend request to connect, with one usable configuration, on an
    // enabled registration.
    void storeConnectableSetup(const std::string& uid = "cfg-1")
    {
        settings->storeProviderModel(ProviderModel::create("node-1", "enabled"));
        settings->storeConfigurationListModel(std::vector<ConfigurationModel> { configuration(uid) });
        settings->storeAccountModel(AccountModel::create(AccountLoginBasicModel("user", "password")));
    }

    // Connects through the whole pipeline and lets the service report the connection.
    bool connectThroughTheService()
    {
        if (!service->waitForClient()) {
            return false;
        }
        if (!ProcessSupport::waitFor([&] { return client->getStatus() == ClientImpl::Idle; })) {
            return false;
        }
        client->connectToVPN();
        if (!ProcessSupport::waitFor([&] { return !service->lastUid.isEmpty(); })) {
            return false;
        }
        service->connected();
        return ProcessSupport::waitFor([&] { return client->getStatus() == ClientImpl::Connected; });
    }

    const QString suffix = ServiceSide::uniqueSuffix();
    NetworkManager* const network = sharedNetwork();
    std::unique_ptr<ServiceSide> service;
    std::unique_ptr<ClientImpl> client;
};
