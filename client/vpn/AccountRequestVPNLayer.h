#pragma once

#include "BaseVPNFilterLayer.h"

#include <functional>

class AccountRequest;
class NetworkManager;
class QTimer;
class SettingsManager;

// Checks the signed-in account with the account service before a connect may go on; only a confirmed
// account passes the connect down. A rejected account ends the connect and is announced, so that the
// user is signed out. A disconnect during the check cancels it here; the layers below never see it.
class AccountRequestVPNLayer : public BaseVPNFilterLayer
{
    Q_OBJECT

public:
    AccountRequestVPNLayer(
        NetworkManager* network, SettingsManager* settings, BaseVPNLayer* parentLayer, QObject* parent = nullptr);
    ~AccountRequestVPNLayer() override;

    void connectToVPN(AccountModel const& account, ConfigurationModel const& configuration) override;
    void disconnectFromVPN() override;
    Status getStatus() const override;

signals:
    void accountIsInvalid();

public slots:
    void onStatusChanged(BaseVPNLayer::Status status);
    void onAccountValid();
    void onAccountIsInvalid(QString error);
    void onNetworkError(QString error);
    void onParentError();

private:
    void validateAccountAndConnect(AccountModel const& account, ConfigurationModel const& configuration);
    void finishValidation();
    void deleteCancelTimers();
    void followParentStatus();

    Status m_status = Unknown;
    NetworkManager* m_network;
    SettingsManager* m_settings;
    AccountRequest* m_request = nullptr;
    QTimer* m_cancellingTimer = nullptr;
    QTimer* m_cancelledTimer = nullptr;
    std::function<void()> m_connectContinuation;
    std::function<void()> m_cancelNotice;
};
