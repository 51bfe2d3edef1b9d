#include "AccountRequestVPNLayer.h"

#include "AccountModel.h"
#include "AccountRequest.h"
#include "ConfigurationModel.h"

#include <QTimer>

namespace {

// A cancelled check shows Cancelling shortly after the disconnect, then its notice and Idle.
constexpr int cancellingDelayMs = 20;
constexpr int cancelledDelayMs = 50;

} // namespace

AccountRequestVPNLayer::AccountRequestVPNLayer(
    NetworkManager* network, SettingsManager* settings, BaseVPNLayer* parentLayer, QObject* parent)
    : BaseVPNFilterLayer(parentLayer, parent)
    , m_network(network)
    , m_settings(settings)
{
    // This layer has a status of its own while it checks: the parent's changes pass through it.
    disconnect(parentLayer, &BaseVPNLayer::statusChanged, this, &BaseVPNLayer::statusChanged);
    connect(parentLayer, &BaseVPNLayer::statusChanged, this, &AccountRequestVPNLayer::onStatusChanged);
    // After the base's relays of the same signals, so the error is reported before the check is dropped.
    connect(parentLayer, &BaseVPNLayer::applicationError, this, &AccountRequestVPNLayer::onParentError);
    connect(parentLayer, &BaseVPNLayer::vpnError, this, &AccountRequestVPNLayer::onParentError);
}

AccountRequestVPNLayer::~AccountRequestVPNLayer() = default;

BaseVPNLayer::Status AccountRequestVPNLayer::getStatus() const
{
    return m_status;
}

void AccountRequestVPNLayer::onStatusChanged(BaseVPNLayer::Status status)
{
    if (status == m_status) {
        return;
    }
    m_status = status;
    emit statusChanged(status);
}

void AccountRequestVPNLayer::followParentStatus()
{
    onStatusChanged(getBaseVPNLayer()->getStatus());
}

void AccountRequestVPNLayer::connectToVPN(AccountModel const& account, ConfigurationModel const& configuration)
{
    storeConfiguration(configuration);
    m_connectContinuation
        = [this, account, configuration] { BaseVPNFilterLayer::connectToVPN(account, configuration); };
    QString const name = QString::fromStdString(configuration.name);
    m_cancelNotice = [this, name] { emit applicationState(tr("Cancelled connecting to %1").arg(name)); };
    deleteCancelTimers();
    validateAccountAndConnect(account, configuration);
}

void AccountRequestVPNLayer::validateAccountAndConnect(
    AccountModel const& account, ConfigurationModel const& /*configuration*/)
{
    onStatusChanged(Connecting);
    emit vpnMessage(tr("Verifying account"));
    finishValidation();
    m_request = new AccountRequest(m_network, m_settings, account, this);
    connect(m_request, &AccountRequest::accountValid, this, &AccountRequestVPNLayer::onAccountValid);
    connect(m_request, &AccountRequest::accountInvalid, this, &AccountRequestVPNLayer::onAccountIsInvalid);
    connect(m_request, &AccountRequest::networkError, this, &AccountRequestVPNLayer::onNetworkError);
    m_request->execute();
}

// The check is over before anything is reported: a disconnect that the report causes finds nothing to
// cancel here and goes to the layers below, so a failed connect never shows a cancel.
void AccountRequestVPNLayer::onAccountValid()
{
    finishValidation();
    m_connectContinuation();
    // A refusal below leaves the layers below where they were (Idle, or Unknown without the service).
    followParentStatus();
}

void AccountRequestVPNLayer::onAccountIsInvalid(QString error)
{
    finishValidation();
    emit applicationError(error);
    followParentStatus();
    emit accountIsInvalid();
}

void AccountRequestVPNLayer::onNetworkError(QString error)
{
    finishValidation();
    emit applicationError(error);
    followParentStatus();
}

void AccountRequestVPNLayer::onParentError()
{
    finishValidation();
}

void AccountRequestVPNLayer::finishValidation()
{
    if (!m_request) {
        return;
    }
    // Deferred: this may run inside the request's own signal. Cut first, so no late answer arrives.
    m_request->disconnect(this);
    m_request->deleteLater();
    m_request = nullptr;
}

void AccountRequestVPNLayer::deleteCancelTimers()
{
    // Stopped and cut at once, freed later: this may run inside the last timer's own time-out.
    for (QTimer* timer : { m_cancellingTimer, m_cancelledTimer }) {
        if (timer) {
            timer->stop();
            timer->disconnect(this);
            timer->deleteLater();
        }
    }
    m_cancellingTimer = nullptr;
    m_cancelledTimer = nullptr;
}

void AccountRequestVPNLayer::disconnectFromVPN()
{
    if (!m_request) {
        BaseVPNFilterLayer::disconnectFromVPN();
        return;
    }
    // The layers below never saw this connect: the cancel happens here alone.
    finishValidation();
    deleteCancelTimers();
    m_cancellingTimer = new QTimer(this);
    m_cancellingTimer->setSingleShot(true);
    connect(m_cancellingTimer, &QTimer::timeout, this, [this] { onStatusChanged(Cancelling); });
    m_cancellingTimer->start(cancellingDelayMs);
    m_cancelledTimer = new QTimer(this);
    m_cancelledTimer->setSingleShot(true);
    connect(m_cancelledTimer, &QTimer::timeout, this, [this] {
        m_cancelNotice();
        onStatusChanged(Idle);
    });
    m_cancelledTimer->start(cancelledDelayMs);
}
