#pragma once

#include "BaseRequest.h"

// Sends the user's verdict on a finished connection to the service host ("/review"). Any reply that
// is a JSON object counts as success; only the transport can fail it.
class VPNRatingRequest : public BaseRequest
{
    Q_OBJECT

public:
    // rating: 1 for a good connection, 0 for a bad one. An empty message is not sent.
    VPNRatingRequest(NetworkManager* networkManager, SettingsManager* settingsManager, QString const& configuration,
        QString const& ipAddress, int rating, QString const& message, QObject* parent = nullptr);

    void execute() override;

private:
    QString configuration;
    QString ipAddress;
    int rating;
    QString message;
};
