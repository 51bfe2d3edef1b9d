#pragma once

#include "BaseRequest.h"
#include "models/AccountModel.h"
#include "models/ConfigurationModel.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Asks the account service whether an online account may connect to a configuration now ("/connect").
// Free and login-basic accounts are allowed without asking. Exactly one outcome per execute(), on a
// later turn of the event loop: `completed()` (allowed), `completedWithError` (refused, with the
// buttons to show) or `failed(error)` (no usable reply).
class ConnectRequest : public BaseRequest
{
    Q_OBJECT

public:
    ConnectRequest(NetworkManager* networkManager, SettingsManager* settingsManager, AccountModel const& account,
        ConfigurationModel const& configuration, QObject* parent);

    void execute() override;

signals:
    // titles[i] and actions[i] describe the i-th button.
    void completedWithError(QString title, QString message, QStringList titles, QStringList actions);

public slots:
    void onRequestSucceed(QVariantMap const& map) override;

private:
    AccountModel account;
    ConfigurationModel configuration;
};
