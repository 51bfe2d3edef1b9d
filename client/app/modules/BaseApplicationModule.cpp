/*
 * Stores the shared network manager and settings store for subclasses and gives each life-event
 * hook an empty default, so a module overrides only the events it reacts to.
 */
#include "BaseApplicationModule.h"

BaseApplicationModule::BaseApplicationModule(
    NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent)
    : QObject(parent)
    , networkManager(networkManager)
    , settingsManager(settingsManager)
{
}

void BaseApplicationModule::onApplicationStarted() { }

void BaseApplicationModule::onApplicationFinished() { }

void BaseApplicationModule::onUserLoggedIn() { }

void BaseApplicationModule::onUserLoggedOut() { }

void BaseApplicationModule::onVPNConnected() { }

void BaseApplicationModule::onVPNDisconnected() { }
