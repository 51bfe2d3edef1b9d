/*
 * Puts an account check in front of connecting. The configuration is stored first, then the layer
 * reports Connecting and runs an account request. Only a valid answer passes the connect on down
 * to the next layer. An invalid account or a network error ends the attempt with the error text,
 * and an invalid account is also announced to listeners.
 */
#include "AccountRequestVPNLayer.h"

#include "api/AccountRequest.h"
#include "models/AccountModel.h"
#include "models/ConfigurationModel.h"

AccountRequestVPNLayer::AccountRequestVPNLayer(
    NetworkManager* network, SettingsManager* settings, BaseVPNLayer* parentLayer, QObject* parent)
    : BaseRequestVPNLayer(network, settings, parentLayer, parent)
{
}

AccountRequestVPNLayer::~AccountRequestVPNLayer() = default;

void AccountRequestVPNLayer::connectToVPN(AccountModel const& account, ConfigurationModel const& configuration)
{
    // Storing happens before the base class begins the connect, so it is done whatever the outcome
    // of the attempt.
    storeConfiguration(configuration);
    BaseRequestVPNLayer::connectToVPN(account, configuration);
}

QString AccountRequestVPNLayer::cancelledNotice(QString const& name) const
{
    return tr("Cancelled connecting to %1").arg(name);
}

void AccountRequestVPNLayer::validateAndConnect(
    AccountModel const& account, ConfigurationModel const& /*configuration*/)
{
    onStatusChanged(Connecting);
    emit vpnMessage(tr("Verifying account"));
    finishValidation();
    auto* request = new AccountRequest(network(), settings(), account, this);
    connect(request, &AccountRequest::accountValid, this, &AccountRequestVPNLayer::onAccountValid);
    connect(request, &AccountRequest::accountInvalid, this, &AccountRequestVPNLayer::onAccountIsInvalid);
    connect(request, &AccountRequest::networkError, this, &AccountRequestVPNLayer::onNetworkError);
    // All three signals are connected before the request runs, so no answer can arrive before its
    // slot is attached.
    runRequest(request);
}

void AccountRequestVPNLayer::onAccountValid()
{
    passConnectDown();
}

void AccountRequestVPNLayer::onAccountIsInvalid(QString error)
{
    // endWithError runs before the accountIsInvalid signal, so listeners of that signal see the
    // attempt already ended.
    endWithError(error);
    emit accountIsInvalid();
}

void AccountRequestVPNLayer::onNetworkError(QString error)
{
    endWithError(error);
}
