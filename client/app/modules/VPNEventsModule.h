#pragma once

#include "BaseApplicationModule.h"

#include <QVariant>

class EventsListModel;

// Hands the in-memory event list to the log screen.
class VPNEventsModule : public BaseApplicationModule
{
    Q_OBJECT
    Q_PROPERTY(QVariant vpnEvents READ getVPNEvents NOTIFY vpnEventsChanged)

public:
    VPNEventsModule(NetworkManager* networkManager, SettingsManager* settingsManager, EventsListModel* events,
        QObject* parent = nullptr);

    // Always the same list object; the list itself announces its rows.
    QVariant getVPNEvents() const;

signals:
    void vpnEventsChanged();

private:
    EventsListModel* events;
};
