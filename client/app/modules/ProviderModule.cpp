/*
 * Reports the backend registration from the stored provider model, starts the provisioning request
 * on demand, and relays its success and failure.
 */
#include "ProviderModule.h"

#include "api/ProvisionRequest.h"
#include "store/SettingsManager.h"

ProviderModule::ProviderModule(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent)
    : BaseApplicationModule(networkManager, settingsManager, parent)
{
}

bool ProviderModule::getIsRegistered() const
{
    return settingsManager->fetchProviderModel().has_value();
}

bool ProviderModule::getIsEnabled() const
{
    const auto provider = settingsManager->fetchProviderModel();
    // No stored provider counts as disabled.
    return provider && provider->isEnabled;
}

void ProviderModule::doRegister()
{
    // Each call creates a new request parented to this module.
    auto* request = new ProvisionRequest(networkManager, settingsManager, this);
    connect(request, &ProvisionRequest::completed, this, &ProviderModule::registrationSucceed);
    connect(request, &ProvisionRequest::failed, this, &ProviderModule::registrationFailed);
    request->execute();
}
