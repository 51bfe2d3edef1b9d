#pragma once

#include "BaseRequestVPNLayer.h"

// Checks the signed-in account with the account service before a connect may go on; only a confirmed
// account passes the connect down. A rejected account ends the connect and is announced, so that the
// user is signed out. A disconnect during the check cancels it here; the layers below never see it.
class AccountRequestVPNLayer : public BaseRequestVPNLayer
{
    Q_OBJECT

public:
    AccountRequestVPNLayer(
        NetworkManager* network, SettingsManager* settings, BaseVPNLayer* parentLayer, QObject* parent = nullptr);
    ~AccountRequestVPNLayer() override;

    void connectToVPN(AccountModel const& account, ConfigurationModel const& configuration) override;

signals:
    void accountIsInvalid();

public slots:
    void onAccountValid();
    void onAccountIsInvalid(QString error);
    void onNetworkError(QString error);

protected:
    void validateAndConnect(AccountModel const& account, ConfigurationModel const& configuration) override;
    QString cancelledNotice(QString const& name) const override;
};
