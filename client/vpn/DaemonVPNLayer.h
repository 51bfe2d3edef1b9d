#pragma once

#include "BaseVPNLayer.h"

#include <memory>

class DaemonConnection;
class OpenVPNConfigurationModel;
class SettingsManager;

// The bottom layer of the chain: owns the pipeline's status machine, turns a connect into the
// service's connect command (followed by the kill-switch command the setting asks for) and a
// disconnect into its disconnect command, and follows the link and the service's notifications.
class DaemonVPNLayer : public BaseVPNLayer
{
    Q_OBJECT

public:
    DaemonVPNLayer(DaemonConnection* connection, SettingsManager* settings, QObject* parent = nullptr);
    ~DaemonVPNLayer() override;

    void connectToVPN(AccountModel const& account, ConfigurationModel const& configuration) override;
    void disconnectFromVPN() override;
    void removeVPN() override;
    QString getUid() const override;
    QString getName() const override;
    Status getStatus() const override;

public slots:
    void onDaemonConnected();
    void onDaemonDisconnected();
    void onVPNConnected();
    void onVPNDisconnecting();
    void onVPNDisconnected();
    void onApplicationError(QString error);
    void onVPNKillSwitchChanged();

private:
    void setStatus(Status status);

    DaemonConnection* m_connection;
    SettingsManager* m_settings;
    std::unique_ptr<OpenVPNConfigurationModel> m_record;
    Status m_status = Unknown;
};
