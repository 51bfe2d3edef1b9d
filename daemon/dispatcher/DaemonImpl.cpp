#include "DaemonImpl.h"

#include "DaemonEndpoint.h"
#include "LoggerManager.h"
#include "QtDaemonHandler.h"
#include "ServiceProtocol.h"
#include "engine/SessionFolders.h"
#include "session/DisconnectOnErrorHandler.h"
#include "session/EngineErrorLog.h"
#include "session/NotificationsFilterHandler.h"
#include "session/OpenVPNHandler.h"
#include "session/OpenVPNHandlerIndex.h"
#include "session/OpenVPNManager.h"
#include "session/ServerIPAddressHandler.h"
#include "session/StickyConnectHandler.h"

#include <LumatrelBuildSettings.h>
#include <chrono>
#include <utility>

namespace {

constexpr std::chrono::milliseconds stickyReconnectDelay { 1000 };

} // namespace

DaemonImpl::DaemonImpl(QString const& name, QObject* parent, lumatrel::engine::EngineSettings engineSettings)
    : QObject(parent)
    , m_engineSettings(std::move(engineSettings))
{
    // The session engine has no log of its own: the failures it swallows become "ERR" lines here.
    setEngineErrorSink([](std::string const& message) {
        if (auto* logger = LoggerManager::instance()) {
            logger->logOpenVPNError(QString::fromStdString(message));
        }
    });
    // No session runs yet: any session folder is a leftover of an earlier run of the service. Cleared
    // before the endpoint listens, so no client can start a session meanwhile.
    lumatrel::engine::SessionFolders::removeStale(m_engineSettings.runtimeDirectory);
    m_endpoint = new DaemonEndpoint(name, this);
    connect(m_endpoint, &DaemonEndpoint::connectReceived, this, &DaemonImpl::connectToVPN);
    connect(m_endpoint, &DaemonEndpoint::disconnectReceived, this, &DaemonImpl::disconnectFromVPN);
    connect(m_endpoint, &DaemonEndpoint::clientDisconnected, this, &DaemonImpl::onClientDisconnected);
    connect(m_endpoint, &DaemonEndpoint::logoutReceived, this, &DaemonImpl::logout);
}

DaemonImpl::~DaemonImpl()
{
    if (m_engine) {
        m_engine->disconnectFromVPN(OpenVPNHandlerIndex::First);
        releaseEngine();
    }
}

void DaemonImpl::connectToVPN(QString uid, QString name, QString configuration, QString username, QString password)
{
    if (m_engine) {
        m_engine->disconnectFromVPN(OpenVPNHandlerIndex::First);
        releaseEngine();
    }
    m_engine = std::make_shared<OpenVPNManager>();
    m_engineGeneration = ++m_lastGeneration;
    m_sessionClientGone = false;
    buildChain(m_engineGeneration);
    m_engine->connectToVPN(uid.toStdString(), name.toStdString(), username.toStdString(), password.toStdString(),
        configuration.toStdString(), OpenVPNHandlerIndex::First);
}

// Automatic connections to this main-thread object: every report from the engine's worker thread
// is queued here, in the order the worker raised it, and reaches the slot only while its engine is
// still the current one.
template<typename... Arguments>
void DaemonImpl::forwardWhileCurrent(QtDaemonHandler* source, void (QtDaemonHandler::*report)(Arguments...),
    quint64 generation, void (DaemonImpl::*slot)(Arguments...))
{
    connect(source, report, this, [this, generation, slot](Arguments... arguments) {
        if (isCurrent(generation)) {
            (this->*slot)(arguments...);
        } else {
            LoggerManager::instance()->logDebug(
                QStringLiteral("DAEMON"), QStringLiteral("Ignored a report of a replaced session"));
        }
    });
}

void DaemonImpl::buildChain(quint64 generation)
{
    auto bridge = std::make_shared<QtDaemonHandler>();
    QtDaemonHandler* const source = bridge.get();
    forwardWhileCurrent(source, &QtDaemonHandler::vpnMessage, generation, &DaemonImpl::onVPNNotification);
    forwardWhileCurrent(source, &QtDaemonHandler::vpnError, generation, &DaemonImpl::onVPNNotification);
    forwardWhileCurrent(source, &QtDaemonHandler::vpnStatistics, generation, &DaemonImpl::onVPNStatistics);
    forwardWhileCurrent(source, &QtDaemonHandler::vpnInformation, generation, &DaemonImpl::onVPNInformation);
    forwardWhileCurrent(source, &QtDaemonHandler::vpnConnecting, generation, &DaemonImpl::onVPNConnecting);
    forwardWhileCurrent(source, &QtDaemonHandler::vpnConnected, generation, &DaemonImpl::onVPNConnected);
    forwardWhileCurrent(source, &QtDaemonHandler::vpnDisconnecting, generation, &DaemonImpl::onVPNDisconnecting);
    forwardWhileCurrent(source, &QtDaemonHandler::vpnDisconnected, generation, &DaemonImpl::onVPNDisconnected);

    m_engine->registerHandler(bridge);
    m_engine->registerHandler(std::make_shared<ServerIPAddressHandler>(
        [bridge](std::string const& address) { bridge->handleVPNServerIP(address); }));
    m_engine->registerHandler(std::make_shared<DisconnectOnErrorHandler>());
    m_engine->registerHandler(std::make_shared<StickyConnectHandler>(stickyReconnectDelay));
    m_engine->registerHandler(std::make_shared<NotificationsFilterHandler>());
    m_driver = std::make_shared<OpenVPNHandler>(LUMATREL_PRODUCT_NAME, LUMATREL_VERSION, LUMATREL_PLATFORM,
        std::shared_ptr<IOpenVPNTunBuilder>(), OpenVPNHandler::engineClientFactory(m_engineSettings));
    m_engine->registerHandler(m_driver);
}

void DaemonImpl::disconnectFromVPN()
{
    if (!m_engine) {
        LoggerManager::instance()->logDebug(QStringLiteral("DAEMON"), QStringLiteral("Not connected to VPN"));
        return;
    }
    // The engine stays until its chain reports the session's end.
    m_engine->disconnectFromVPN(OpenVPNHandlerIndex::First);
}

void DaemonImpl::onClientDisconnected()
{
    m_sessionClientGone = true;
    disconnectFromVPN();
}

bool DaemonImpl::mayNotify(QString const& word) const
{
    if (!m_sessionClientGone) {
        return true;
    }
    LoggerManager::instance()->logDebug(
        QStringLiteral("DAEMON"), QStringLiteral("Not sent: %1 of a session whose client has gone").arg(word));
    return false;
}

void DaemonImpl::logout()
{
    disconnectFromVPN();
    LoggerManager::instance()->removeAllLogs();
}

void DaemonImpl::releaseEngine()
{
    m_engineGeneration = 0;
    // Clear the members before the engine ends, so nothing reentrant sees a dying engine.
    std::shared_ptr<OpenVPNManager> engine = std::move(m_engine);
    std::shared_ptr<OpenVPNHandler> driver = std::move(m_driver);
    // Ended here, on the main thread, even when another thread holds the engine for a moment
    // (a walk in progress, a report on its way): first the worker, then the session with its
    // connect and statistics threads, within the engine's stop bound. Otherwise the last holder
    // would end it on its own thread, possibly after the service has left main.
    if (engine) {
        engine->shutdown();
    }
    if (driver) {
        driver->cleanupVPNConnection();
    }
    driver.reset();
    engine.reset();
}

void DaemonImpl::onVPNNotification(QString uid, VPNNotification notification, QString message)
{
    VPNNotificationClass const kind = classifyVPNNotification(notification);
    switch (kind) {
    case VPNNotificationClass::NotSent:
        break;
    case VPNNotificationClass::Message:
        if (mayNotify(ServiceProtocol::notificationVPNMessage)) {
            m_endpoint->sendVPNMessage(uid, message);
        }
        break;
    case VPNNotificationClass::Error:
    case VPNNotificationClass::CredentialsError:
        if (mayNotify(ServiceProtocol::notificationVPNError)) {
            m_endpoint->sendVPNError(uid, message, kind == VPNNotificationClass::CredentialsError);
        }
        break;
    }
}

void DaemonImpl::onVPNStatistics(QString uid, qulonglong recvDelta, qulonglong sentDelta)
{
    if (mayNotify(ServiceProtocol::notificationVPNStatistics)) {
        m_endpoint->sendVPNStatistics(uid, recvDelta, sentDelta);
    }
}

void DaemonImpl::onVPNInformation(QString uid, QString ip)
{
    if (mayNotify(ServiceProtocol::notificationVPNInformation)) {
        m_endpoint->sendVPNInformation(uid, ip);
    }
}

void DaemonImpl::onVPNConnecting(QString uid)
{
    if (mayNotify(ServiceProtocol::notificationVPNConnecting)) {
        m_endpoint->sendVPNConnecting(uid);
    }
}

void DaemonImpl::onVPNConnected(QString uid)
{
    if (mayNotify(ServiceProtocol::notificationVPNConnected)) {
        m_endpoint->sendVPNConnected(uid);
    }
}

void DaemonImpl::onVPNDisconnecting(QString uid)
{
    if (mayNotify(ServiceProtocol::notificationVPNDisconnecting)) {
        m_endpoint->sendVPNDisconnecting(uid);
    }
}

void DaemonImpl::onVPNDisconnected(QString uid)
{
    bool const notify = mayNotify(ServiceProtocol::notificationVPNDisconnected);
    releaseEngine();
    if (notify) {
        m_endpoint->sendVPNDisconnected(uid);
    }
}
