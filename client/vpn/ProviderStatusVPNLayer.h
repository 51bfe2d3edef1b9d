#pragma once

#include "BaseVPNFilterLayer.h"

class SettingsManager;

// Lets a connect through only while this installation's registration with the backend is stored and
// enabled; when the registration goes away or is disabled while the VPN is in use, reports it and asks
// the client core to disconnect.
class ProviderStatusVPNLayer : public BaseVPNFilterLayer
{
    Q_OBJECT

public:
    ProviderStatusVPNLayer(SettingsManager* settings, BaseVPNLayer* parentLayer, QObject* parent = nullptr);

    void connectToVPN(AccountModel const& account, ConfigurationModel const& configuration) override;

public slots:
    void onProviderChanged();

private:
    bool isProviderEnabled() const;

    SettingsManager* m_settings;
};
