// The session chain as the service builds it (bridge, server-address finder, disconnect on error,
// sticky reconnect, filter, driver), with everything the bridge raises written down as short
// words on the main thread, where the service's dispatcher would get it.
#pragma once

#include "DisconnectOnErrorHandler.h"
#include "NotificationsFilterHandler.h"
#include "OpenVPNHandler.h"
#include "OpenVPNManager.h"
#include "QtDaemonHandler.h"
#include "ServerIPAddressHandler.h"
#include "StickyConnectHandler.h"

#include <QObject>
#include <QStringList>
#include <QTest>
#include <chrono>
#include <future>
#include <memory>

class ServiceChain
{
public:
    ServiceChain(OpenVPNHandler::ClientFactory factory, OpenVPNManager::Clock clock,
        std::chrono::microseconds statisticsDelay, std::chrono::microseconds statisticsPeriod = std::chrono::hours(1))
        : engine(std::make_shared<OpenVPNManager>(std::move(clock)))
    {
        auto bridge = std::make_shared<QtDaemonHandler>();
        QObject::connect(bridge.get(), &QtDaemonHandler::vpnConnecting, &receiver, [this] { heard << "connecting"; });
        QObject::connect(bridge.get(), &QtDaemonHandler::vpnConnected, &receiver, [this] { heard << "connected"; });
        QObject::connect(
            bridge.get(), &QtDaemonHandler::vpnDisconnecting, &receiver, [this] { heard << "disconnecting"; });
        QObject::connect(
            bridge.get(), &QtDaemonHandler::vpnDisconnected, &receiver, [this] { heard << "disconnected"; });
        QObject::connect(bridge.get(), &QtDaemonHandler::vpnMessage, &receiver,
            [this](QString, VPNNotification code, QString) { heard << message(code); });
        QObject::connect(bridge.get(), &QtDaemonHandler::vpnError, &receiver,
            [this](QString, VPNNotification code, QString) { heard << error(code); });
        QObject::connect(bridge.get(), &QtDaemonHandler::vpnInformation, &receiver,
            [this](QString, QString ip) { heard << "address " + ip; });
        QObject::connect(bridge.get(), &QtDaemonHandler::vpnStatistics, &receiver,
            [this](QString, qulonglong received, qulonglong sent) {
                heard << QStringLiteral("traffic %1 %2").arg(received).arg(sent);
            });

        engine->registerHandler(bridge);
        engine->registerHandler(std::make_shared<ServerIPAddressHandler>(
            [bridge](std::string const& address) { bridge->handleVPNServerIP(address); }));
        engine->registerHandler(std::make_shared<DisconnectOnErrorHandler>());
        engine->registerHandler(std::make_shared<StickyConnectHandler>(std::chrono::milliseconds(1000)));
        engine->registerHandler(std::make_shared<NotificationsFilterHandler>());
        driver = std::make_shared<OpenVPNHandler>(
            "Lumatrel", "2.21.0", "linux", nullptr, std::move(factory), statisticsDelay, statisticsPeriod);
        engine->registerHandler(driver);
    }

    // How a message and an error of a code are written down.
    static QString message(VPNNotification code) { return QStringLiteral("message %1").arg(static_cast<int>(code)); }
    static QString error(VPNNotification code) { return QStringLiteral("error %1").arg(static_cast<int>(code)); }

    void connect(
        std::string const& profile, std::string const& username = "user", std::string const& password = "secret")
    {
        engine->connectToVPN("uid", "Office", username, password, profile, OpenVPNHandlerIndex::First);
    }

    void disconnect() { engine->disconnectFromVPN(OpenVPNHandlerIndex::First); }

    // True once the last word heard is the given one (the bound only turns a hang into a failure).
    bool waitToHearLast(QString const& word)
    {
        return QTest::qWaitFor([&] { return !heard.isEmpty() && heard.last() == word; }, 20000);
    }

    bool waitToHearCount(int count)
    {
        return QTest::qWaitFor([&] { return heard.size() >= count; }, 20000);
    }

    // Waits until every walk queued so far, and what those walks raise, has run.
    void drain()
    {
        for (int round = 0; round < 4; ++round) {
            std::promise<void> reached;
            engine->executeCallback([&reached] { reached.set_value(); }, std::chrono::milliseconds(0));
            reached.get_future().wait();
        }
    }

    // The traffic heard so far, received and sent added up.
    std::pair<qulonglong, qulonglong> traffic() const
    {
        std::pair<qulonglong, qulonglong> total { 0, 0 };
        for (auto const& word : heard) {
            QStringList const parts = word.split(' ');
            if (parts.size() == 3 && parts[0] == "traffic") {
                total.first += parts[1].toULongLong();
                total.second += parts[2].toULongLong();
            }
        }
        return total;
    }

    std::string said() const { return heard.join(", ").toStdString(); }

    QObject receiver;
    QStringList heard;
    std::shared_ptr<OpenVPNManager> engine;
    std::shared_ptr<OpenVPNHandler> driver;
};
