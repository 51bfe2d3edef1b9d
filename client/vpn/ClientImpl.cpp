/*
 * Builds the service link and a chain of five layers, and from then on talks only to the top one.
 * A connect goes down through that layer with the chosen account and configuration. Its signals
 * come back to the handlers here, which log every text, add it to the event list and turn the
 * status into this object's own signals. The error handler decides whether the user is told and
 * whether a running connect is ended, and each statistics report adds traffic and connected
 * seconds to the stored totals.
 */
#include "ClientImpl.h"

#include "AccountRequestVPNLayer.h"
#include "AutoConnectVPNLayer.h"
#include "ConnectRequestVPNLayer.h"
#include "DaemonConnection.h"
#include "DaemonVPNLayer.h"
#include "LoggerManager.h"
#include "ProviderStatusVPNLayer.h"
#include "store/EventsListModel.h"
#include "store/SettingsManager.h"

#include <QMetaEnum>

ClientImpl::ClientImpl(
    QString const& name, NetworkManager* network, SettingsManager* settings, EventsListModel* events, QObject* parent)
    : QObject(parent)
    , m_connection(new DaemonConnection(name, this))
    , m_events(events)
    , m_network(network)
    , m_settings(settings)
{
    qRegisterMetaType<ClientImpl::Status>("ClientImpl::Status");
    // Before the service layer exists, so every change of the link is seen before the status changes.
    connect(m_connection, &DaemonConnection::connectedChanged, this, [this](bool) { m_errorReported = false; });
    connect(m_connection, &DaemonConnection::vpnInformation, this, &ClientImpl::vpnInformation);

    // Each layer wraps the one made before it, so a connect passes the auto-connect, account,
    // connect-request and provider layers before it reaches the service layer.
    auto* daemonLayer = new DaemonVPNLayer(m_connection, m_settings, this);
    auto* providerLayer = new ProviderStatusVPNLayer(m_settings, daemonLayer, this);
    auto* connectLayer = new ConnectRequestVPNLayer(m_network, m_settings, providerLayer, this);
    connect(connectLayer, &ConnectRequestVPNLayer::showCustomError, this, &ClientImpl::onShowCustomError);
    auto* accountLayer = new AccountRequestVPNLayer(m_network, m_settings, connectLayer, this);
    connect(accountLayer, &AccountRequestVPNLayer::accountIsInvalid, this, &ClientImpl::accountIsInvalid);
    m_topLayer = new AutoConnectVPNLayer(m_settings, accountLayer, this);

    connect(m_topLayer, &BaseVPNLayer::statusChanged, this, &ClientImpl::onStatusChanged);
    connect(m_topLayer, &BaseVPNLayer::applicationState, this, &ClientImpl::onApplicationState);
    connect(m_topLayer, &BaseVPNLayer::applicationError, this, &ClientImpl::onApplicationError);
    connect(m_topLayer, &BaseVPNLayer::vpnMessage, this, &ClientImpl::onVPNMessage);
    connect(m_topLayer, &BaseVPNLayer::vpnError, this, &ClientImpl::onVPNError);
    connect(m_topLayer, &BaseVPNLayer::vpnStatistics, this, &ClientImpl::onVPNStatistics);
    // An abort is handled like a user disconnect, so it also passes the auto-connect layer, which
    // forgets the remembered configuration.
    connect(m_topLayer, &BaseVPNLayer::abortConnection, this, &ClientImpl::disconnectFromVPN);
}

void ClientImpl::connectToVPN()
{
    // A connect over a running connection would be refused below and then end the live tunnel.
    Status const status = getStatus();
    if (status != Idle && status != Unavailable) {
        if (LoggerManager* logger = LoggerManager::instance()) {
            logger->logApplicationState(
                QStringLiteral("Connect ignored while %1")
                    .arg(QString::fromLatin1(QMetaEnum::fromType<Status>().valueToKey(status))));
        }
        return;
    }
    // A new attempt shows its first error again, even while the service link is down.
    m_errorReported = false;
    auto const available = m_settings->fetchAvailableConfigurationsListModel();
    if (!available) {
        onApplicationError(tr("There is no active VPN configuration"));
        return;
    }
    auto const settings = m_settings->fetchSettingsModel();
    // The stored selection is preferred. When it is absent or not among the available
    // configurations, the first of them is taken; with none at all, the same error follows as
    // without a list.
    std::string const wanted = settings && settings->selectedConfiguration ? *settings->selectedConfiguration : "";
    if (auto const chosen = available->find(wanted)) {
        m_topLayer->connectToVPN(available->account, *chosen);
        return;
    }
    if (auto const first = available->first()) {
        m_topLayer->connectToVPN(available->account, *first);
        return;
    }
    onApplicationError(tr("There is no active VPN configuration"));
}

void ClientImpl::disconnectFromVPN()
{
    m_topLayer->disconnectFromVPN();
}

void ClientImpl::logout()
{
    if (m_connection->isConnected()) {
        m_connection->sendLogout();
    }
    m_topLayer->removeVPN();
}

ClientImpl::Status ClientImpl::getStatus() const
{
    // The two Status enums match value for value, so the layers' Unknown reads as Unavailable.
    return static_cast<Status>(m_topLayer->getStatus());
}

QString ClientImpl::getConfigurationName() const
{
    return m_topLayer->getName();
}

QDateTime ClientImpl::currentTime() const
{
    return QDateTime::currentDateTimeUtc();
}

void ClientImpl::onStatusChanged()
{
    // The top layer is asked again at every step: a receiver may already have changed it.
    emit statusChanged(getStatus(), getConfigurationName());
    if (getStatus() == Connected) {
        m_wasConnected = true;
        emit vpnConnected(getConfigurationName());
    } else if (getStatus() == Idle && m_wasConnected) {
        m_wasConnected = false;
        emit vpnDisconnected(getConfigurationName());
    }
    // The start of the connected-time count is set on reaching Connected and cleared on any other
    // status.
    m_statisticsMark = getStatus() == Connected ? currentTime() : QDateTime();
}

void ClientImpl::onApplicationState(QString state)
{
    if (LoggerManager* logger = LoggerManager::instance()) {
        logger->logApplicationState(state);
    }
    m_events->result(state);
}

void ClientImpl::onApplicationError(QString error)
{
    if (LoggerManager* logger = LoggerManager::instance()) {
        logger->logApplicationError(error);
    }
    if (m_errorReported) {
        return;
    }
    // While the link is down the endpoint retries every few seconds: only the first failure is shown.
    m_errorReported = !m_connection->isConnected();
    m_events->error(error);
    emit errorOccurred(error, false);
    // Only an active or pending connect is ended; the disconnect goes through the top layer like
    // the user's own.
    if (getStatus() == Connected || getStatus() == Connecting) {
        disconnectFromVPN();
    }
}

void ClientImpl::onVPNMessage(QString message)
{
    if (LoggerManager* logger = LoggerManager::instance()) {
        logger->logOpenVPNNotification(message);
    }
    m_events->message(message);
}

void ClientImpl::onVPNError(QString error, bool isAuth)
{
    if (LoggerManager* logger = LoggerManager::instance()) {
        logger->logOpenVPNError(error);
    }
    m_events->error(error);
    emit errorOccurred(error, isAuth);
}

void ClientImpl::onShowCustomError(QString title, QString message, QStringList titles, QStringList actions)
{
    m_events->error(tr("Connection interrupted"));
    emit showCustomError(title, message, titles, actions);
}

void ClientImpl::onVPNStatistics(qulonglong recvDelta, qulonglong sentDelta)
{
    auto const statistics = m_settings->fetchVPNStatisticsModel();
    if (!statistics) {
        return;
    }
    std::optional<VPNStatisticsEntryModel> data = statistics->data;
    if (data) {
        // Both directions add to one data counter; limit and usage stay as stored.
        data = VPNStatisticsEntryModel(data->limit, data->usage, data->accumulator + sentDelta + recvDelta);
    }
    std::optional<VPNStatisticsEntryModel> time = statistics->time;
    if (time) {
        QDateTime const now = currentTime();
        if (m_statisticsMark.isValid()) {
            // Whole seconds only; the mark moves by exactly those, so the fraction counts next time.
            qint64 const seconds = std::max<qint64>(0, m_statisticsMark.secsTo(now));
            m_statisticsMark = m_statisticsMark.addSecs(seconds);
            // Example: a mark at 10.0 s and a report at 12.7 s add 2 seconds and move the mark to
            // 12.0, so the remaining 0.7 s counts at the next report.
            time = VPNStatisticsEntryModel(time->limit, time->usage, time->accumulator + quint64(seconds));
        } else {
            // A report without a mark only starts the count; no seconds are added.
            m_statisticsMark = now;
        }
    }
    m_settings->storeVPNStatisticsModel(VPNStatisticsModel::create(time, data));
}
