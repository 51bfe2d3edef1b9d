#pragma once

#include "BaseVPNFilterLayer.h"

class SettingsManager;

// The top layer: remembers in the user's settings which configuration was connected last and, once per
// run of the application, reconnects to it as soon as the service link is ready. The user's own
// disconnect forgets it, so the next start stays disconnected.
class AutoConnectVPNLayer : public BaseVPNFilterLayer
{
    Q_OBJECT

public:
    AutoConnectVPNLayer(SettingsManager* settings, BaseVPNLayer* parentLayer, QObject* parent = nullptr);

    void disconnectFromVPN() override;

public slots:
    void onStatusChanged(BaseVPNLayer::Status status);

private:
    void rememberConnectedConfiguration();
    void connectToRememberedConfiguration();

    SettingsManager* m_settings;
    bool m_autoConnectPending = true;
};
