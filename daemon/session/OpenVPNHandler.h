// The last handler of the session chain: runs the session through a library client on its own
// connect thread, reports traffic from a statistics thread, and turns what the library reports
// into notification codes that walk back down the chain.
#pragma once

#include "BaseOpenVPNHandler.h"
#include "CancellableThread.h"
#include "engine/ClientTypes.h"
#include "engine/IOpenVPNClientDelegate.h"
#include "engine/IOpenVPNLibraryClient.h"
#include "engine/IOpenVPNTunBuilder.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class OpenVPNHandler : public IOpenVPNClientDelegate, public BaseOpenVPNHandler
{
public:
    using ClientFactory
        = std::function<std::shared_ptr<IOpenVPNLibraryClient>(std::shared_ptr<IOpenVPNClientDelegate> const& delegate,
            std::shared_ptr<IOpenVPNTunBuilder> const& tunBuilder)>;

    // The service's factory: the engine's OpenVPNClient, running the openvpn program these settings name.
    static ClientFactory engineClientFactory(lumatrel::engine::EngineSettings settings);

    // clientFactory: builds the library client of each connect (engineClientFactory in the service);
    // an empty one throws std::invalid_argument.
    // statisticsDelay, statisticsPeriod: the first traffic report after connected, then the interval.
    OpenVPNHandler(std::string const& productName, std::string const& version, std::string const& platform,
        std::shared_ptr<IOpenVPNTunBuilder> const& tunBuilder, ClientFactory clientFactory,
        std::chrono::microseconds statisticsDelay = std::chrono::seconds(5),
        std::chrono::microseconds statisticsPeriod = std::chrono::seconds(5));
    ~OpenVPNHandler() override;

    void openVPNNotification(bool isError, std::string const& name, std::string const& info) override;
    void openVPNLog(std::string const& text) override;
    OpenVPNHandlerResult handleConnectToVPN(std::string const& uid, std::string const& name,
        std::string const& username, std::string const& password, std::string const& configuration) override;
    OpenVPNHandlerResult handleDisconnectFromVPN() override;

    void handleOnVPNConnected();
    void handleOnVPNDisconnected();
    // Stops the client, its connect thread and the traffic reports.
    void cleanupVPNConnection();
    void generateConnecting();
    void generateConnected();
    void generateDisconnecting();
    void generateDisconnected();
    std::shared_ptr<IOpenVPNLibraryClient> getOpenVPNClient();
    std::shared_ptr<IOpenVPNTunBuilder> getOpenVPNTunBuilder();

    // The codes the library's error and event names are raised as.
    static VPNNotification errorCode(std::string const& name);
    static VPNNotification eventCode(std::string const& name);

private:
    std::weak_ptr<OpenVPNHandler> weakDriver();
    static void runSession(std::weak_ptr<OpenVPNHandler> driver, std::shared_ptr<IOpenVPNTunBuilder> tunBuilder);
    void statisticsTick(std::chrono::system_clock::time_point start);
    void reconnecting(std::string const& info);
    // Stops the client and its connect thread; the traffic reports keep their rhythm for the next one.
    void endSession();
    void startStatistics();

    // Guards the client, the two thread slots and the statistics baseline; held only for short steps,
    // never while a thread is joined or the library is called.
    std::mutex m_mutex;
    std::string m_productName;
    std::string m_version;
    std::string m_platform;
    std::shared_ptr<IOpenVPNLibraryClient> m_client;
    std::weak_ptr<IOpenVPNTunBuilder> m_tunBuilder;
    std::atomic<int> m_reconnectBudget { 0 };
    std::unique_ptr<CancellableThread> m_connectThread;
    std::unique_ptr<CancellableThread> m_statisticsThread;
    std::int64_t m_baselineReceived = 0;
    std::int64_t m_baselineSent = 0;
    ClientFactory m_clientFactory;
    std::chrono::microseconds m_statisticsDelay;
    std::chrono::microseconds m_statisticsPeriod;
};
