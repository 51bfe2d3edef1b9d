#pragma once

#include "BaseRequest.h"

// Registers this installation with the service host ("/provision") once and stores the answer as the
// provider record: the node identifier every later request sends, and the provider's status. With a
// record stored it completes without any exchange.
class ProvisionRequest : public BaseRequest
{
    Q_OBJECT

public:
    ProvisionRequest(NetworkManager* networkManager, SettingsManager* settingsManager, QObject* parent = nullptr);

    void execute() override;

public slots:
    void onRequestSucceed(QVariantMap const& map) override;
};
