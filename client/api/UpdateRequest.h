#pragma once

#include "BaseRequest.h"

// The periodic check-in with the service host ("/update"): refreshes the provider's status, the
// upgrade advice for this version and the configuration list in one exchange. The upgrade signal
// comes at once while the reply is handled, before the list is stored; `completed()` follows on a
// later turn of the event loop.
class UpdateRequest : public BaseRequest
{
    Q_OBJECT

public:
    UpdateRequest(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent = nullptr);

signals:
    void automaticUpdateAvailable();
    void manualUpdateAvailable(QString url);
    void forceAutomaticUpgrade();
    void forceManualUpgrade(QString url);

public slots:
    void onRequestSucceed(QVariantMap const& map) override;
};
