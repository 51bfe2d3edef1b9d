#include "ConnectRequestVPNLayer.h"

#include "AccountModel.h"
#include "ConfigurationModel.h"
#include "ConnectRequest.h"

#include <QTimer>

namespace {

// A cancelled request shows Cancelling shortly after the disconnect, then its notice and Idle.
constexpr int cancellingDelayMs = 20;
constexpr int cancelledDelayMs = 50;

} // namespace

ConnectRequestVPNLayer::ConnectRequestVPNLayer(
    NetworkManager* network, SettingsManager* settings, BaseVPNLayer* parentLayer, QObject* parent)
    : BaseVPNFilterLayer(parentLayer, parent)
    , m_network(network)
    , m_settings(settings)
{
    // This layer has a status of its own while it asks: the parent's changes pass through it.
    disconnect(parentLayer, &BaseVPNLayer::statusChanged, this, &BaseVPNLayer::statusChanged);
    connect(parentLayer, &BaseVPNLayer::statusChanged, this, &ConnectRequestVPNLayer::onStatusChanged);
    // After the base's relays of the same signals, so the error is reported before the request is dropped.
    connect(parentLayer, &BaseVPNLayer::applicationError, this, &ConnectRequestVPNLayer::onParentError);
    connect(parentLayer, &BaseVPNLayer::vpnError, this, &ConnectRequestVPNLayer::onParentError);
}

ConnectRequestVPNLayer::~ConnectRequestVPNLayer() = default;

BaseVPNLayer::Status ConnectRequestVPNLayer::getStatus() const
{
    return m_status;
}

void ConnectRequestVPNLayer::onStatusChanged(BaseVPNLayer::Status status)
{
    if (status == m_status) {
        return;
    }
    m_status = status;
    emit statusChanged(status);
}

void ConnectRequestVPNLayer::followParentStatus()
{
    onStatusChanged(getBaseVPNLayer()->getStatus());
}

void ConnectRequestVPNLayer::connectToVPN(AccountModel const& account, ConfigurationModel const& configuration)
{
    m_connectContinuation
        = [this, account, configuration] { BaseVPNFilterLayer::connectToVPN(account, configuration); };
    QString const name = QString::fromStdString(configuration.name);
    m_cancelNotice = [this, name] { emit applicationState(tr("Cancelled connecting to %1").arg(name)); };
    deleteCancelTimers();
    validateConfigurationAndConnect(account, configuration);
}

void ConnectRequestVPNLayer::validateConfigurationAndConnect(
    AccountModel const& account, ConfigurationModel const& configuration)
{
    onStatusChanged(Connecting);
    finishValidation();
    m_request = new ConnectRequest(m_network, m_settings, account, configuration, this);
    connect(m_request, &ConnectRequest::completed, this, &ConnectRequestVPNLayer::onCompleted);
    connect(m_request, &ConnectRequest::completedWithError, this, &ConnectRequestVPNLayer::onCompletedWithError);
    connect(m_request, &ConnectRequest::failed, this, &ConnectRequestVPNLayer::onFailed);
    m_request->execute();
}

// The request is over before anything is reported: a disconnect that the report causes finds nothing to
// cancel here and goes to the layers below, so a failed connect never shows a cancel.
void ConnectRequestVPNLayer::onCompleted()
{
    finishValidation();
    m_connectContinuation();
    // A refusal below leaves the layers below where they were (Idle, or Unknown without the service).
    followParentStatus();
}

void ConnectRequestVPNLayer::onCompletedWithError(
    QString title, QString message, QStringList titles, QStringList actions)
{
    // The arguments are copies: the request is only scheduled for deletion.
    finishValidation();
    emit showCustomError(title, message, titles, actions);
    followParentStatus();
}

void ConnectRequestVPNLayer::onFailed(QString error)
{
    finishValidation();
    emit applicationError(error);
    followParentStatus();
}

void ConnectRequestVPNLayer::onParentError()
{
    finishValidation();
}

void ConnectRequestVPNLayer::finishValidation()
{
    if (!m_request) {
        return;
    }
    // Deferred: this runs inside the request's own signal after an outcome. Cut first, so no late
    // outcome arrives.
    m_request->disconnect(this);
    m_request->deleteLater();
    m_request = nullptr;
}

void ConnectRequestVPNLayer::deleteCancelTimers()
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

void ConnectRequestVPNLayer::disconnectFromVPN()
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
