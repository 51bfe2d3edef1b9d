/*
 * Keeps the event list it was given and hands it to QML wrapped as a QObject, so the log screen
 * binds to the list model directly.
 */
#include "VPNEventsModule.h"

#include "store/EventsListModel.h"

VPNEventsModule::VPNEventsModule(
    NetworkManager* networkManager, SettingsManager* settingsManager, EventsListModel* events, QObject* parent)
    : BaseApplicationModule(networkManager, settingsManager, parent)
    , events(events)
{
}

QVariant VPNEventsModule::getVPNEvents() const
{
    return QVariant::fromValue(static_cast<QObject*>(events));
}
