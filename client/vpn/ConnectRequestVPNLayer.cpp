/*
 * Runs a permission request for each connect and maps its three outcomes. On completion the
 * connect passes down; on a refusal the service's dialog goes to the interface and the status
 * falls back to the lower layers'; on a failure an error text is reported through the base class.
 */
#include "ConnectRequestVPNLayer.h"

#include "api/ConnectRequest.h"
#include "models/AccountModel.h"
#include "models/ConfigurationModel.h"

ConnectRequestVPNLayer::ConnectRequestVPNLayer(
    NetworkManager* network, SettingsManager* settings, BaseVPNLayer* parentLayer, QObject* parent)
    : BaseRequestVPNLayer(network, settings, parentLayer, parent)
{
}

ConnectRequestVPNLayer::~ConnectRequestVPNLayer() = default;

QString ConnectRequestVPNLayer::cancelledNotice(QString const& name) const
{
    return tr("Cancelled connecting to %1").arg(name);
}

void ConnectRequestVPNLayer::validateAndConnect(AccountModel const& account, ConfigurationModel const& configuration)
{
    // Connecting is shown at once, and an older request is dropped so that its late answer cannot
    // pass this connect down.
    onStatusChanged(Connecting);
    finishValidation();
    auto* request = new ConnectRequest(network(), settings(), account, configuration, this);
    connect(request, &ConnectRequest::completed, this, &ConnectRequestVPNLayer::onCompleted);
    connect(request, &ConnectRequest::completedWithError, this, &ConnectRequestVPNLayer::onCompletedWithError);
    connect(request, &ConnectRequest::failed, this, &ConnectRequestVPNLayer::onFailed);
    runRequest(request);
}

void ConnectRequestVPNLayer::onCompleted()
{
    passConnectDown();
}

void ConnectRequestVPNLayer::onCompletedWithError(
    QString title, QString message, QStringList titles, QStringList actions)
{
    // The arguments are copies: the request is only scheduled for deletion.
    finishValidation();
    emit showCustomError(title, message, titles, actions);
    // Unlike endWithError, no applicationError follows, so this refusal starts no disconnect in
    // the facade.
    followParentStatus();
}

void ConnectRequestVPNLayer::onFailed(QString error)
{
    endWithError(error);
}
