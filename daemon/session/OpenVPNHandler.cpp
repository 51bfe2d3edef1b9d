#include "OpenVPNHandler.h"

#include "EngineErrorLog.h"
#include "engine/OpenVPNClient.h"

#include <algorithm>
#include <exception>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

std::once_flag openvpn_initialized;

// Reconnects the library makes on its own that are reported as connecting before one counts as a
// failure; given again by each connect and by each reconnect that comes up.
constexpr int quietReconnects = 5;

// Set while connect() runs on a connect thread, so that the session's own DISCONNECTED event,
// which arrives on that thread, can be told apart from a connect() that ended without one.
thread_local bool* sessionDisconnectReported = nullptr;

std::chrono::system_clock::time_point wholeSecondsNow()
{
    auto const now = std::chrono::system_clock::now();
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()));
}

bool contains(std::string const& text, char const* word)
{
    return text.find(word) != std::string::npos;
}

} // namespace

OpenVPNHandler::ClientFactory OpenVPNHandler::engineClientFactory(lumatrel::engine::EngineSettings settings)
{
    return [settings = std::move(settings)](std::shared_ptr<IOpenVPNClientDelegate> const& delegate,
               std::shared_ptr<IOpenVPNTunBuilder> const& tunBuilder) -> std::shared_ptr<IOpenVPNLibraryClient> {
        return std::make_shared<OpenVPNClient>(delegate, tunBuilder, settings);
    };
}

OpenVPNHandler::OpenVPNHandler(std::string const& productName, std::string const& version, std::string const& platform,
    std::shared_ptr<IOpenVPNTunBuilder> const& tunBuilder, ClientFactory clientFactory,
    std::chrono::microseconds statisticsDelay, std::chrono::microseconds statisticsPeriod)
    : m_productName(productName)
    , m_version(version)
    , m_platform(platform)
    , m_tunBuilder(tunBuilder)
    , m_clientFactory(std::move(clientFactory))
    , m_statisticsDelay(statisticsDelay)
    , m_statisticsPeriod(statisticsPeriod)
{
    if (!m_clientFactory) {
        throw std::invalid_argument("OpenVPNHandler needs a client factory");
    }
    std::call_once(openvpn_initialized, [] { OpenVPNClient::init_process(); });
}

OpenVPNHandler::~OpenVPNHandler()
{
    cleanupVPNConnection();
}

OpenVPNHandlerResult OpenVPNHandler::handleConnectToVPN(std::string const&, std::string const&,
    std::string const& username, std::string const& password, std::string const& configuration)
{
    auto const tunBuilder = getOpenVPNTunBuilder();
    if (tunBuilder) {
        tunBuilder->startConnection();
    }

    // The new client is built and checked before the running session is touched: a bad profile
    // must leave a working tunnel alone, and must never end the service.
    std::shared_ptr<IOpenVPNLibraryClient> client;
    // Why the profile was refused, for the service log only: the merge's and the check's messages
    // name a directive or a line, never a value. The client hears just the translated text.
    std::string refusal;
    try {
        auto self = std::static_pointer_cast<OpenVPNHandler>(shared_from_this());
        client = m_clientFactory(self, tunBuilder);

        lumatrel::engine::Config config;
        config.content = OpenVPNClient::parse_options(configuration); // the connect's one merge
        config.guiVersion = m_productName + " " + m_version + " (" + m_platform + ")";
        config.disableClientCert = !(contains(configuration, "<cert>") && contains(configuration, "<key>"));
        config.info = true;
        lumatrel::engine::EvalConfig const evaluation = client->eval_config(config);
        if (evaluation.error) {
            refusal = evaluation.message;
            client.reset();
        }
    } catch (std::exception const& error) {
        refusal = error.what();
        client.reset();
    }
    if (!client) {
        logEngineError("Configuration refused: " + (refusal.empty() ? std::string("no reason given") : refusal));
        generateVPNError(VPNNotification::ConfigurationRefused, std::string());
        return OpenVPNHandlerResult::Stop;
    }

    lumatrel::engine::ProvideCreds credentials;
    credentials.username = username;
    credentials.password = password;
    credentials.replacePasswordWithSessionID = true;
    credentials.cachePassword = true;
    if (client->provide_creds(credentials).error) {
        generateVPNError(VPNNotification::CredentialsRefused, std::string());
        return OpenVPNHandlerResult::Stop;
    }

    endSession();
    m_reconnectBudget.store(quietReconnects);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_client = client;
        m_baselineReceived = 0;
        m_baselineSent = 0;
    }

    auto thread = std::make_unique<CancellableThread>(
        [driver = weakDriver(), tunBuilder] { runSession(driver, tunBuilder); }, 0, 0);
    std::unique_ptr<CancellableThread> previous;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        previous = std::move(m_connectThread);
        m_connectThread = std::move(thread);
    }
    previous.reset(); // outside the lock: this joins
    return OpenVPNHandlerResult::Stop;
}

void OpenVPNHandler::runSession(std::weak_ptr<OpenVPNHandler> driver, std::shared_ptr<IOpenVPNTunBuilder> tunBuilder)
{
    std::shared_ptr<IOpenVPNLibraryClient> client;
    {
        auto self = driver.lock();
        if (!self) {
            return;
        }
        client = self->getOpenVPNClient();
        if (!client) {
            self->generateDisconnected(); // a disconnect took it before the session started
            return;
        }
    }

    // The driver is not held during the session: releasing the engine must be able to destroy the
    // driver, which stops this client.
    bool disconnectReported = false;
    sessionDisconnectReported = &disconnectReported;
    lumatrel::engine::Status status;
    try {
        status = client->connect();
    } catch (std::exception const& error) {
        status = { true, error.what() }; // reported like any failed session, so it still ends disconnected
    }
    sessionDisconnectReported = nullptr;

    auto self = driver.lock();
    if (!self) {
        return;
    }
    if (tunBuilder) {
        tunBuilder->finishConnection();
    }
    if (status.error) {
        self->generateVPNError(VPNNotification::ConnectionFailed, status.message);
    }
    // A session that ended without DISCONNECTED (it failed to start, or a stop came first) still
    // goes through the disconnected path, so the client never stays at "disconnecting".
    if (!disconnectReported) {
        self->handleOnVPNDisconnected();
    }
}

OpenVPNHandlerResult OpenVPNHandler::handleDisconnectFromVPN()
{
    std::shared_ptr<IOpenVPNLibraryClient> client;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        client = std::move(m_client);
    }
    if (client) {
        generateDisconnecting();
        client->stop(); // DISCONNECTED follows on the connect thread
    } else {
        generateDisconnected();
    }
    return OpenVPNHandlerResult::Stop;
}

void OpenVPNHandler::cleanupVPNConnection()
{
    std::unique_ptr<CancellableThread> statisticsThread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        statisticsThread = std::move(m_statisticsThread);
    }
    statisticsThread.reset(); // outside the lock: this joins
    endSession();
}

void OpenVPNHandler::endSession()
{
    std::shared_ptr<IOpenVPNLibraryClient> client;
    std::unique_ptr<CancellableThread> connectThread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        client = std::move(m_client);
        connectThread = std::move(m_connectThread);
    }
    if (client) {
        client->stop();
    }
    connectThread.reset();
    client.reset();
}

void OpenVPNHandler::openVPNNotification(bool isError, std::string const& name, std::string const& info)
{
    if (isError) {
        generateVPNError(errorCode(name), info);
        return;
    }
    VPNNotification const code = eventCode(name);
    switch (code) {
    case VPNNotification::Connecting:
        generateConnecting();
        break;
    case VPNNotification::Connected:
        handleOnVPNConnected();
        break;
    case VPNNotification::Disconnected:
        handleOnVPNDisconnected();
        break;
    case VPNNotification::Reconnecting:
        reconnecting(info);
        break;
    default:
        generateVPNNotification(code, info);
        break;
    }
}

void OpenVPNHandler::openVPNLog(std::string const& text)
{
    generateVPNNotification(VPNNotification::LogLine, text);
}

VPNNotification OpenVPNHandler::errorCode(std::string const& name)
{
    static std::map<std::string, VPNNotification> const codes = {
        { "AUTH_FAILED", VPNNotification::CredentialsRefused },
        { "CERT_VERIFY_FAIL", VPNNotification::CertificateVerificationFailed },
        { "TLS_VERSION_MIN", VPNNotification::TlsVersionTooLow },
        { "CLIENT_HALT", VPNNotification::ServerHalt },
        { "CONNECTION_TIMEOUT", VPNNotification::ConnectionTimeout },
        { "INACTIVE_TIMEOUT", VPNNotification::InactivityTimeout },
        { "DYNAMIC_CHALLENGE", VPNNotification::DynamicChallengeFailed },
        { "PROXY_NEED_CREDS", VPNNotification::CredentialsRefused },
        { "PROXY_ERROR", VPNNotification::ProxyError },
        { "TUN_SETUP_FAILED", VPNNotification::TunSetupFailed },
        { "TUN_IFACE_CREATE", VPNNotification::TunSetupFailed },
        { "TUN_IFACE_DISABLED", VPNNotification::TunInterfaceDisabled },
        { "EPKI_ERROR", VPNNotification::ExternalKeyError },
        { "EPKI_INVALID_ALIAS", VPNNotification::ExternalKeyAliasInvalid },
        { "RELAY_ERROR", VPNNotification::RelayError },
    };
    auto const found = codes.find(name);
    return found == codes.end() ? VPNNotification::UnknownError : found->second;
}

VPNNotification OpenVPNHandler::eventCode(std::string const& name)
{
    static std::map<std::string, VPNNotification> const codes = {
        { "CONNECTING", VPNNotification::Connecting },
        { "CONNECTED", VPNNotification::Connected },
        { "DISCONNECTED", VPNNotification::Disconnected },
        { "RECONNECTING", VPNNotification::Reconnecting },
        { "RESOLVE", VPNNotification::Resolving },
        { "WAIT", VPNNotification::Waiting },
        { "WAIT_PROXY", VPNNotification::WaitingForProxy },
        { "GET_CONFIG", VPNNotification::RetrievingConfiguration },
        { "ASSIGN_IP", VPNNotification::AssigningAddress },
        { "ADD_ROUTES", VPNNotification::AddingRoutes },
        { "PAUSE", VPNNotification::Pausing },
        { "RESUME", VPNNotification::Resuming },
        { "RELAY", VPNNotification::Relaying },
    };
    auto const found = codes.find(name);
    return found == codes.end() ? VPNNotification::UnknownStatus : found->second;
}

void OpenVPNHandler::reconnecting(std::string const& info)
{
    // The library reconnects on its own within one connect(); five of those are reported as
    // connecting, the sixth as a failure, once; any later one as connecting again.
    if (m_reconnectBudget.fetch_sub(1) != 0) {
        generateVPNNotification(VPNNotification::Connecting, info);
    } else {
        generateVPNError(VPNNotification::ConnectionFailed, std::string());
    }
}

void OpenVPNHandler::handleOnVPNConnected()
{
    if (!getOpenVPNClient()) {
        return;
    }
    // A reconnect that came up: a server that restarts every session must not use the budget up.
    m_reconnectBudget.store(quietReconnects);
    startStatistics();
    generateConnected();
}

void OpenVPNHandler::startStatistics()
{
    // Once, at the first connected, and kept through the library's reconnects and the repeated
    // connects: sessions that come up again faster than the period would otherwise never be reported.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_statisticsThread) {
        return;
    }
    auto const start = wholeSecondsNow();
    m_statisticsThread = std::make_unique<CancellableThread>(
        [driver = weakDriver(), start] {
            if (auto self = driver.lock()) {
                self->statisticsTick(start);
            }
        },
        m_statisticsDelay.count(), m_statisticsPeriod.count());
}

void OpenVPNHandler::handleOnVPNDisconnected()
{
    if (sessionDisconnectReported) {
        *sessionDisconnectReported = true;
    }
    endSession();
    generateDisconnected();
}

void OpenVPNHandler::statisticsTick(std::chrono::system_clock::time_point start)
{
    auto const client = getOpenVPNClient();
    if (!client) {
        return;
    }
    lumatrel::engine::TransportStats const stats = client->transport_stats();
    long long received = 0;
    long long sent = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_client != client) {
            return; // a new session took over meanwhile; its baseline starts from 0
        }
        // Never negative: counters that went back start a new baseline.
        received = std::max<std::int64_t>(0, stats.bytesIn - m_baselineReceived);
        sent = std::max<std::int64_t>(0, stats.bytesOut - m_baselineSent);
        m_baselineReceived = stats.bytesIn;
        m_baselineSent = stats.bytesOut;
    }

    auto const elapsed = std::chrono::duration_cast<std::chrono::seconds>(wholeSecondsNow() - start).count();
    std::ostringstream line;
    line << elapsed << " seconds elapsed"
         << ", bytes in: " << stats.bytesIn << ", bytes out: " << stats.bytesOut << ", packets in: " << stats.packetsIn
         << ", packets out: " << stats.packetsOut << ", delta bytes in: " << received << ", delta bytes out: " << sent;
    if (stats.lastPacketReceived != -1) {
        line << ", last packet received: " << static_cast<float>(stats.lastPacketReceived) / 1024.0f << " seconds ago";
    }
    generateVPNNotification(VPNNotification::LogLine, line.str());
    generateVPNStatistics(received, sent);
}

void OpenVPNHandler::generateConnecting()
{
    generateVPNNotification(VPNNotification::Connecting, std::string());
}

void OpenVPNHandler::generateConnected()
{
    generateVPNNotification(VPNNotification::Connected, std::string());
}

void OpenVPNHandler::generateDisconnecting()
{
    generateVPNNotification(VPNNotification::Disconnecting, std::string());
}

void OpenVPNHandler::generateDisconnected()
{
    generateVPNNotification(VPNNotification::Disconnected, std::string());
}

std::shared_ptr<IOpenVPNLibraryClient> OpenVPNHandler::getOpenVPNClient()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_client;
}

std::shared_ptr<IOpenVPNTunBuilder> OpenVPNHandler::getOpenVPNTunBuilder()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tunBuilder.lock();
}

std::weak_ptr<OpenVPNHandler> OpenVPNHandler::weakDriver()
{
    return std::static_pointer_cast<OpenVPNHandler>(shared_from_this());
}
