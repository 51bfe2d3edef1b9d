// The service's command dispatcher: turns the client's commands into commands of a session engine,
// builds a fresh engine with its handler chain for every connect, and turns the engine's reports
// into notifications for the client. Lives on the Qt main thread.
#pragma once

#include "engine/ClientTypes.h"
#include "session/VPNNotification.h"

#include <QObject>
#include <QString>
#include <memory>

class DaemonEndpoint;
class OpenVPNHandler;
class OpenVPNManager;
class QtDaemonHandler;

class DaemonImpl : public QObject
{
    Q_OBJECT

public:
    // The name is appended to the service socket's path (empty in the installed service).
    // engineSettings: the openvpn program and the sessions' socket folder (tests use their own folder).
    explicit DaemonImpl(QString const& name, QObject* parent = nullptr,
        lumatrel::engine::EngineSettings engineSettings = lumatrel::engine::EngineSettings::defaults());
    ~DaemonImpl() override;

public slots:
    void connectToVPN(QString uid, QString name, QString configuration, QString username, QString password);
    void disconnectFromVPN();
    void logout();
    void onVPNNotification(QString uid, VPNNotification notification, QString message);
    void onVPNStatistics(QString uid, qulonglong recvDelta, qulonglong sentDelta);
    void onVPNInformation(QString uid, QString ip);
    void onVPNConnecting(QString uid);
    void onVPNConnected(QString uid);
    void onVPNDisconnecting(QString uid);
    void onVPNDisconnected(QString uid);

private:
    void buildChain(quint64 generation);
    template<typename... Arguments>
    void forwardWhileCurrent(QtDaemonHandler* source, void (QtDaemonHandler::*report)(Arguments...), quint64 generation,
        void (DaemonImpl::*slot)(Arguments...));
    void releaseEngine();
    void onClientDisconnected();
    // False, with a log line, for a report of a session whose client has gone: the next client
    // never started it and must not hear of it.
    bool mayNotify(QString const& word) const;
    // Reports of the bridge arrive queued; the ones of an engine that has since been replaced or
    // released still sit in the queue and must not reach the client or release the current engine.
    bool isCurrent(quint64 generation) const { return generation == m_engineGeneration; }

    lumatrel::engine::EngineSettings const m_engineSettings;
    DaemonEndpoint* m_endpoint = nullptr;
    std::shared_ptr<OpenVPNManager> m_engine;
    // The current engine's driver, so that releasing the engine can end its session and threads here.
    std::shared_ptr<OpenVPNHandler> m_driver;
    // Each engine gets a new number, captured in the connections of its bridge; 0 means no engine.
    quint64 m_engineGeneration = 0;
    quint64 m_lastGeneration = 0;
    // The client that started the current engine has closed its connection.
    bool m_sessionClientGone = false;
};
