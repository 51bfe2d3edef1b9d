#pragma once

#include "BaseRequest.h"

#include <QString>
#include <QVariantMap>
#include <string>

// Asks the account service to start the recovery of a forgotten password ("/recover"). Stores
// nothing; reports `passwordRecovered(message)` with the service's text, or `failed(error)`.
class PasswordRecoveryRequest : public BaseRequest
{
    Q_OBJECT

public:
    PasswordRecoveryRequest(
        NetworkManager* networkManager, SettingsManager* settingsManager, std::string const& email, QObject* parent);

    void execute() override;

signals:
    void passwordRecovered(QString message);

public slots:
    void onRequestSucceed(QVariantMap const& map) override;

private:
    std::string email;
};
