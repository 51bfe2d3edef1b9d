#pragma once

#include "BaseVPNFilterLayer.h"

#include <QStringList>
#include <functional>

class ConnectRequest;
class NetworkManager;
class QTimer;
class SettingsManager;

// Asks the account service for permission before a connect may go on. A permission passes the connect
// down; a refusal ends it quietly and hands the service's title, message and buttons to the interface.
// A disconnect during the request cancels it here; the layers below never see it.
class ConnectRequestVPNLayer : public BaseVPNFilterLayer
{
    Q_OBJECT

public:
    ConnectRequestVPNLayer(
        NetworkManager* network, SettingsManager* settings, BaseVPNLayer* parentLayer, QObject* parent = nullptr);
    ~ConnectRequestVPNLayer() override;

    void connectToVPN(AccountModel const& account, ConfigurationModel const& configuration) override;
    void disconnectFromVPN() override;
    Status getStatus() const override;

signals:
    // titles[i] and actions[i] describe the i-th button.
    void showCustomError(QString title, QString message, QStringList titles, QStringList actions);

public slots:
    void onStatusChanged(BaseVPNLayer::Status status);
    void onCompleted();
    void onCompletedWithError(QString title, QString message, QStringList titles, QStringList actions);
    void onFailed(QString error);
    void onParentError();

private:
    void validateConfigurationAndConnect(AccountModel const& account, ConfigurationModel const& configuration);
    void finishValidation();
    void deleteCancelTimers();
    void followParentStatus();

    Status m_status = Unknown;
    NetworkManager* m_network;
    SettingsManager* m_settings;
    ConnectRequest* m_request = nullptr;
    QTimer* m_cancellingTimer = nullptr;
    QTimer* m_cancelledTimer = nullptr;
    std::function<void()> m_connectContinuation;
    std::function<void()> m_cancelNotice;
};
