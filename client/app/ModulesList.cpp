/*
 * Keeps modules in registration order and fans life events out to them, with starting events
 * walking forward and ending events in reverse. onApplicationStarted must come first: it connects
 * the provider signal, starts every module, then checks the provider at once. Once a provider
 * model is stored, it drops the provider connection and follows the account instead, reporting
 * sign-in or sign-out only when the stored state differs from the last report.
 * onApplicationFinished ends the modules in reverse and cuts all four connections.
 */
#include "ModulesList.h"

#include "app/modules/BaseApplicationModule.h"
#include "store/SettingsManager.h"
#include "vpn/ClientImpl.h"

ModulesList::ModulesList(SettingsManager* settingsManager, ClientImpl* client, QObject* parent)
    : QObject(parent)
    , settingsManager(settingsManager)
    , client(client)
{
}

void ModulesList::registerModule(const std::string& name, BaseApplicationModule* module)
{
    modules.emplace_back(name, module);
}

void ModulesList::enumModules(
    Direction direction, const std::function<void(const std::string& name, BaseApplicationModule* module)>& function)
{
    // Copies, so a function that registers more modules does not disturb the walk.
    const auto snapshot = modules;
    if (direction == Forward) {
        for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
            function(it->first, it->second);
        }
    } else {
        for (auto it = snapshot.crbegin(); it != snapshot.crend(); ++it) {
            function(it->first, it->second);
        }
    }
}

void ModulesList::forEachModule(Direction direction, const std::function<void(BaseApplicationModule* module)>& function)
{
    enumModules(direction, [&](const std::string&, BaseApplicationModule* module) { function(module); });
}

void ModulesList::onApplicationStarted()
{
    providerConnection
        = connect(settingsManager, &SettingsManager::providerModelChanged, this, &ModulesList::onProviderChanged);
    // Modules start before any sign-in or VPN event can reach them, since those fan-outs are
    // connected only afterwards.
    forEachModule(Forward, [](BaseApplicationModule* module) { module->onApplicationStarted(); });
    // Called directly because the provider may already be stored, and then no change signal would
    // come.
    onProviderChanged();
    vpnConnectedConnection = connect(client, &ClientImpl::vpnConnected, this, &ModulesList::onVPNConnected);
    vpnDisconnectedConnection = connect(client, &ClientImpl::vpnDisconnected, this, &ModulesList::onVPNDisconnected);
}

void ModulesList::onProviderChanged()
{
    if (!settingsManager->fetchProviderModel()) {
        return;
    }
    disconnect(providerConnection);
    // Guarded so that a repeated call does not connect twice, which would run onAccountChanged
    // twice per change.
    if (!accountConnection) {
        accountConnection
            = connect(settingsManager, &SettingsManager::accountModelChanged, this, &ModulesList::onAccountChanged);
    }
    onAccountChanged();
}

void ModulesList::onAccountChanged()
{
    const bool accountStored = settingsManager->fetchAccountModel().has_value();
    // For example, a first call with no account stored sets loggedIn to false and fans out
    // sign-out in reverse; a later call still without an account returns here.
    if (loggedIn && *loggedIn == accountStored) {
        return;
    }
    // Stored before the fan-out: a hook that changes the account makes the nested call see the
    // new state and fan out only a further change.
    loggedIn = accountStored;
    if (accountStored) {
        forEachModule(Forward, [](BaseApplicationModule* module) { module->onUserLoggedIn(); });
    } else {
        forEachModule(Reverse, [](BaseApplicationModule* module) { module->onUserLoggedOut(); });
    }
}

void ModulesList::onVPNConnected()
{
    forEachModule(Forward, [](BaseApplicationModule* module) { module->onVPNConnected(); });
}

void ModulesList::onVPNDisconnected()
{
    forEachModule(Reverse, [](BaseApplicationModule* module) { module->onVPNDisconnected(); });
}

void ModulesList::onApplicationFinished()
{
    forEachModule(Reverse, [](BaseApplicationModule* module) { module->onApplicationFinished(); });
    disconnect(providerConnection);
    disconnect(accountConnection);
    disconnect(vpnConnectedConnection);
    disconnect(vpnDisconnectedConnection);
}
