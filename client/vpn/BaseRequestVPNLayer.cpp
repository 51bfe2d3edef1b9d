#include "BaseRequestVPNLayer.h"

#include "api/BaseRequest.h"
#include "models/AccountModel.h"
#include "models/ConfigurationModel.h"

#include <QTimer>

namespace {

// A cancelled request shows Cancelling shortly after the disconnect, then its notice and Idle.
constexpr int cancellingDelayMs = 20;
constexpr int cancelledDelayMs = 50;

} // namespace

BaseRequestVPNLayer::BaseRequestVPNLayer(
    NetworkManager* network, SettingsManager* settings, BaseVPNLayer* parentLayer, QObject* parent)
    : BaseVPNFilterLayer(parentLayer, parent)
    , m_network(network)
    , m_settings(settings)
{
    // This layer has a status of its own while it asks: the parent's changes pass through it.
    disconnect(parentLayer, &BaseVPNLayer::statusChanged, this, &BaseVPNLayer::statusChanged);
    connect(parentLayer, &BaseVPNLayer::statusChanged, this, &BaseRequestVPNLayer::onStatusChanged);
    // An error from below is relayed by this layer itself, so a running check ends before anyone hears
    // of the error: the client core's disconnect on it then goes below instead of cancelling here.
    disconnect(parentLayer, &BaseVPNLayer::applicationError, this, &BaseVPNLayer::applicationError);
    disconnect(parentLayer, &BaseVPNLayer::vpnError, this, &BaseVPNLayer::vpnError);
    connect(parentLayer, &BaseVPNLayer::applicationError, this, &BaseRequestVPNLayer::onParentApplicationError);
    connect(parentLayer, &BaseVPNLayer::vpnError, this, &BaseRequestVPNLayer::onParentVPNError);
}

BaseRequestVPNLayer::~BaseRequestVPNLayer() = default;

BaseVPNLayer::Status BaseRequestVPNLayer::getStatus() const
{
    return m_status;
}

NetworkManager* BaseRequestVPNLayer::network() const
{
    return m_network;
}

SettingsManager* BaseRequestVPNLayer::settings() const
{
    return m_settings;
}

void BaseRequestVPNLayer::onStatusChanged(BaseVPNLayer::Status status)
{
    if (status == m_status) {
        return;
    }
    m_status = status;
    emit statusChanged(status);
}

void BaseRequestVPNLayer::followParentStatus()
{
    onStatusChanged(getBaseVPNLayer()->getStatus());
}

void BaseRequestVPNLayer::connectToVPN(AccountModel const& account, ConfigurationModel const& configuration)
{
    m_connectContinuation
        = [this, account, configuration] { BaseVPNFilterLayer::connectToVPN(account, configuration); };
    QString const name = QString::fromStdString(configuration.name);
    m_cancelNotice = [this, name] { emit applicationState(cancelledNotice(name)); };
    deleteCancelTimers();
    validateAndConnect(account, configuration);
}

void BaseRequestVPNLayer::runRequest(BaseRequest* request)
{
    m_request = request;
    m_request->execute();
}

// The request is over before anything is reported: a disconnect that the report causes finds nothing to
// cancel here and goes to the layers below, so a failed connect never shows a cancel.
void BaseRequestVPNLayer::passConnectDown()
{
    finishValidation();
    m_connectContinuation();
    // A refusal below leaves the layers below where they were (Idle, or Unknown without the service).
    followParentStatus();
}

void BaseRequestVPNLayer::endWithError(QString const& error)
{
    finishValidation();
    emit applicationError(error);
    followParentStatus();
}

void BaseRequestVPNLayer::onParentApplicationError(QString error)
{
    relayParentError([this, &error] { emit applicationError(error); });
}

void BaseRequestVPNLayer::onParentVPNError(QString error, bool isAuth)
{
    relayParentError([this, &error, isAuth] { emit vpnError(error, isAuth); });
}

// An error below ends a running check like a failed request does: the text, then the status of the
// layers below (Unknown while the service link is down). Without a check the status already follows.
void BaseRequestVPNLayer::relayParentError(std::function<void()> const& relay)
{
    bool const checking = m_request != nullptr;
    finishValidation();
    relay();
    if (checking) {
        followParentStatus();
    }
}

void BaseRequestVPNLayer::finishValidation()
{
    if (!m_request) {
        return;
    }
    // Deferred: this may run inside the request's own signal. Cut first, so no late answer arrives.
    m_request->disconnect(this);
    m_request->deleteLater();
    m_request = nullptr;
}

void BaseRequestVPNLayer::deleteCancelTimers()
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

void BaseRequestVPNLayer::disconnectFromVPN()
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
