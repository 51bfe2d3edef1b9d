#pragma once

#include "BaseApplicationModule.h"

#include <QVariant>

// The home screen's bar of platform links: refreshed from the backend at every sign-in, read from
// the store on every access, and announced whenever the stored links change.
class PlatformLinksModule : public BaseApplicationModule
{
    Q_OBJECT
    Q_PROPERTY(bool showPlatformLinks READ getShowPlatformLinks CONSTANT)
    Q_PROPERTY(QVariant platformLinks READ getPlatformLinks CONSTANT)

public:
    PlatformLinksModule(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent = nullptr);

    bool getShowPlatformLinks() const;
    QVariant getPlatformLinks() const;

    void onUserLoggedIn() override;

signals:
    void platformLinksChanged();

private:
    void refreshPlatformLinks();
};
