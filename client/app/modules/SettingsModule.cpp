/*
 * Reads and writes the kill-switch flag in the stored settings model. Any settings change is
 * relayed as vpnKillSwitchChanged, so a change of the selected configuration fires it too.
 */
#include "SettingsModule.h"

#include "store/SettingsManager.h"

SettingsModule::SettingsModule(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent)
    : BaseApplicationModule(networkManager, settingsManager, parent)
{
    connect(settingsManager, &SettingsManager::settingsModelChanged, this, &SettingsModule::vpnKillSwitchChanged);
}

bool SettingsModule::getIsVPNKillSwitchAvailable() const
{
    return false;
}

bool SettingsModule::getIsVPNKillSwitchEnabled() const
{
    const auto settings = settingsManager->fetchSettingsModel();
    return settings && settings->vpnKillSwitch;
}

void SettingsModule::doEnableVPNKillSwitch()
{
    storeVPNKillSwitch(true);
}

void SettingsModule::doDisableVPNKillSwitch()
{
    storeVPNKillSwitch(false);
}

void SettingsModule::storeVPNKillSwitch(bool enabled)
{
    // Rebuilds the whole settings model with only the flag replaced. With nothing stored, the
    // selection, the connected configuration and the sign-in date start empty.
    const auto settings = settingsManager->fetchSettingsModel();
    if (settings) {
        settingsManager->storeSettingsModel(SettingsModel::create(
            settings->selectedConfiguration, settings->connectedConfiguration, enabled, settings->loggedInDate));
    } else {
        settingsManager->storeSettingsModel(SettingsModel::create(std::nullopt, std::nullopt, enabled, std::nullopt));
    }
}
