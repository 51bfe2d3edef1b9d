/*
 * Keeps a connect's inputs between library calls and runs the session with them. eval_config
 * validates and stores the profile, provide_creds stores credentials, and connect copies both into
 * a SessionSetup under the mutex. It then runs a ManagementSession on the caller's thread.
 * eval_config must have succeeded before connect, and the stored credentials are wiped after each
 * session run. stop and transport_stats reach the latch and counters that the running session
 * shares, without taking the mutex.
 */
#include "OpenVPNClientBase.h"

#include "ManagementSession.h"
#include "ProfileValidator.h"
#include "SecureWipe.h"
#include "StopLatch.h"
#include "TransportCounters.h"

#include <algorithm>
#include <mutex>

namespace lumatrel::engine {

namespace {

constexpr std::size_t maxCredentialLength = 1024;

bool acceptableCredential(std::string const& value)
{
    // Refuses CR, LF or NUL, or more than 1024 bytes. The explicit length 3 keeps the NUL in the
    // set, where a plain literal would end before it.
    return value.size() <= maxCredentialLength && value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool hasControlCharacters(std::string const& text)
{
    // Every byte below 0x20 counts, tab included; DEL and bytes above 0x7F do not.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

} // namespace

// The latch and counters sit outside the mutex, since a running session holds references to them.
class ClientSessionState
{
public:
    explicit ClientSessionState(EngineSettings settings)
        : settings(std::move(settings))
    {
    }

    // Credentials are wiped on destruction too, which covers a client dropped without any connect.
    ~ClientSessionState() { wipeCredentials(); }

    void wipeCredentials()
    {
        std::lock_guard<std::mutex> lock(mutex);
        secureWipe(username);
        secureWipe(password);
    }

    EngineSettings const settings;
    std::mutex mutex; // guards the fields below; never held during a callback
    bool evaluated = false;
    std::string profile;
    std::vector<ProfileRemote> remotes;
    std::vector<std::string> droppedDirectives;
    std::string guiVersion;
    bool infoEvents = false;
    std::string username;
    std::string password;

    StopLatch stop;
    TransportCounters counters;
};

OpenVPNClientBase::OpenVPNClientBase(EngineSettings settings)
    : state_(std::make_unique<ClientSessionState>(std::move(settings)))
{
}

OpenVPNClientBase::~OpenVPNClientBase() = default;

void OpenVPNClientBase::init_process()
{
    // Nothing process-wide to prepare: each session owns its child, socket and pipes, and
    // writes to the socket never raise SIGPIPE.
}

EvalConfig OpenVPNClientBase::eval_config(Config const& config)
{
    EvalConfig result;
    // Both rejections return before the lock, so any profile stored by an earlier call stays in
    // place.
    if (hasControlCharacters(config.guiVersion)) {
        result.error = true;
        result.message = "guiVersion";
        return result;
    }
    ValidatedProfile validated = ProfileValidator::validate(config.content, config.disableClientCert);
    if (!validated.valid) {
        result.error = true;
        result.message = validated.offendingDirective;
        return result;
    }
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->evaluated = true;
    state_->profile = std::move(validated.profile);
    state_->remotes = std::move(validated.remotes);
    state_->droppedDirectives = std::move(validated.droppedDirectives);
    state_->guiVersion = config.guiVersion;
    state_->infoEvents = config.info;
    return result;
}

Status OpenVPNClientBase::provide_creds(ProvideCreds const& creds)
{
    if (!acceptableCredential(creds.username) || !acceptableCredential(creds.password)) {
        return { true, "credentials hold a line break, a NUL or too many bytes" };
    }
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Old values are wiped before the assignment, which may otherwise leave their bytes in
    // released memory.
    secureWipe(state_->username);
    secureWipe(state_->password);
    state_->username = creds.username;
    state_->password = creds.password;
    return {};
}

Status OpenVPNClientBase::connect()
{
    SessionSetup setup;
    std::vector<std::string> dropped;
    {
        // Copies are taken under the lock so that the session runs without it; callbacks during
        // the session must not find it held.
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (!state_->evaluated) {
            return { true, "no evaluated profile" };
        }
        setup.settings = state_->settings;
        setup.profile = state_->profile;
        setup.remotes = state_->remotes;
        setup.guiVersion = state_->guiVersion;
        setup.infoEvents = state_->infoEvents;
        setup.username = state_->username;
        setup.password = state_->password;
        dropped = state_->droppedDirectives;
    }
    // The name only: a value may be secret.
    for (auto const& name : dropped) {
        log(LogInfo { "Profile option dropped: " + name });
    }
    // The lambdas call the virtual event and log, so a subclass's overrides receive the session's
    // output.
    ManagementSession session(
        setup, state_->stop, state_->counters, [this](Event const& ev) { event(ev); },
        [this](std::string const& text) { log(LogInfo { text }); });
    Status const status = session.run();
    // Both the copies and the stored values are wiped whatever the status, so each provide_creds
    // serves one session.
    secureWipe(setup.username);
    secureWipe(setup.password);
    state_->wipeCredentials();
    return status;
}

void OpenVPNClientBase::stop()
{
    state_->stop.request();
}

TransportStats OpenVPNClientBase::transport_stats() const
{
    return state_->counters.stats();
}

} // namespace lumatrel::engine
