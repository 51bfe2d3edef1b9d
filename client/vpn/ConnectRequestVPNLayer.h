#pragma once

#include "BaseRequestVPNLayer.h"

#include <QStringList>

// Asks the account service for permission before a connect may go on. A permission passes the connect
// down; a refusal ends it quietly and hands the service's title, message and buttons to the interface.
// A disconnect during the request cancels it here; the layers below never see it.
class ConnectRequestVPNLayer : public BaseRequestVPNLayer
{
    Q_OBJECT

public:
    ConnectRequestVPNLayer(
        NetworkManager* network, SettingsManager* settings, BaseVPNLayer* parentLayer, QObject* parent = nullptr);
    ~ConnectRequestVPNLayer() override;

signals:
    // titles[i] and actions[i] describe the i-th button.
    void showCustomError(QString title, QString message, QStringList titles, QStringList actions);

public slots:
    void onCompleted();
    void onCompletedWithError(QString title, QString message, QStringList titles, QStringList actions);
    void onFailed(QString error);

protected:
    void validateAndConnect(AccountModel const& account, ConfigurationModel const& configuration) override;
    QString cancelledNotice(QString const& name) const override;
};
