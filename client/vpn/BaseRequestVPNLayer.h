#pragma once

#include "BaseVPNFilterLayer.h"

#include <functional>

class BaseRequest;
class NetworkManager;
class QTimer;
class SettingsManager;

// The base of the layers that hold a connect while a request to the account service runs; the
// request's answer decides whether the connect passes down. The layer has a status of its own while
// the request runs, and the parent's changes pass through it. A disconnect during the request cancels
// it here (Cancelling shortly after, then the layer's notice and Idle); the layers below never see it.
// An error from below during the request ends it, and the status is then that of the layers below.
class BaseRequestVPNLayer : public BaseVPNFilterLayer
{
    Q_OBJECT

public:
    BaseRequestVPNLayer(
        NetworkManager* network, SettingsManager* settings, BaseVPNLayer* parentLayer, QObject* parent = nullptr);
    ~BaseRequestVPNLayer() override;

    void connectToVPN(AccountModel const& account, ConfigurationModel const& configuration) override;
    void disconnectFromVPN() override;
    Status getStatus() const override;

public slots:
    void onStatusChanged(BaseVPNLayer::Status status);
    void onParentApplicationError(QString error);
    void onParentVPNError(QString error, bool isAuth);

protected:
    // Starts the layer's request for this connect: Connecting, any pending request finished, then the
    // new request with its answers connected, handed to runRequest.
    virtual void validateAndConnect(AccountModel const& account, ConfigurationModel const& configuration) = 0;
    // The notice of a cancelled connect to the named configuration, translated in the layer's own context.
    virtual QString cancelledNotice(QString const& name) const = 0;

    NetworkManager* network() const;
    SettingsManager* settings() const;

    // The request becomes the pending one (a QObject child of this layer) and runs.
    void runRequest(BaseRequest* request);
    void finishValidation();
    // The request allowed the connect: it goes on to the layers below.
    void passConnectDown();
    // The request ended the connect with an error for the user.
    void endWithError(QString const& error);
    void followParentStatus();

private:
    void relayParentError(std::function<void()> const& relay);
    void deleteCancelTimers();

    Status m_status = Unknown;
    NetworkManager* m_network;
    SettingsManager* m_settings;
    BaseRequest* m_request = nullptr;
    QTimer* m_cancellingTimer = nullptr;
    QTimer* m_cancelledTimer = nullptr;
    std::function<void()> m_connectContinuation;
    std::function<void()> m_cancelNotice;
};
