#include "ManagementSession.h"

#include "ChildProcess.h"
#include "Descriptor.h"
#include "LumatrelBuildSettings.h"
#include "ManagementTranslator.h"
#include "SecureWipe.h"
#include "SessionFolders.h"
#include "StopLatch.h"
#include "TransportCounters.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace lumatrel::engine {

namespace {

using Clock = std::chrono::steady_clock;

// Management lines are short; anything longer is not the program speaking.
constexpr std::size_t maxManagementLine = 64 * 1024;
// Large enough for the biggest sanitised profile, so it is written before the child starts and
// no write can ever meet a reader that is gone.
constexpr int configPipeSize = 1024 * 1024;

std::string systemError(std::string const& what)
{
    return what + ": " + std::generic_category().message(errno);
}

// A non-blocking call that found nothing to do. POSIX lets EWOULDBLOCK differ from EAGAIN; on Linux
// they are one value, and comparing with both would be a duplicate test.
bool wouldBlock(int error)
{
#if EWOULDBLOCK == EAGAIN
    return error == EAGAIN;
#else
    return error == EAGAIN || error == EWOULDBLOCK;
#endif
}

std::string randomName()
{
    unsigned char bytes[8] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        return std::string();
    }
    static char const digits[] = "0123456789abcdef";
    std::string name;
    for (unsigned char const byte : bytes) {
        name += digits[byte >> 4];
        name += digits[byte & 15];
    }
    return name;
}

// The fresh 0700 folder that holds the socket; removed with everything in it when the session ends.
class SocketFolder
{
public:
    ~SocketFolder()
    {
        if (!folder_.empty()) {
            SessionFolders::remove(folder_);
        }
    }

    bool create(std::string const& runtimeDirectory, std::string& error)
    {
        SessionFolders::retryFailed();
        if (mkdir(runtimeDirectory.c_str(), 0700) != 0 && errno != EEXIST) {
            error = systemError("runtime directory " + runtimeDirectory);
            return false;
        }
        std::string pattern = SessionFolders::pattern(runtimeDirectory);
        if (mkdtemp(&pattern[0]) == nullptr) {
            error = systemError("session folder");
            return false;
        }
        folder_ = pattern;
        std::string const name = randomName();
        if (name.empty()) {
            error = "no randomness for the socket name";
            return false;
        }
        socketPath_ = folder_ + "/" + name + ".sock";
        return true;
    }

    std::string const& socketPath() const { return socketPath_; }

private:
    std::string folder_;
    std::string socketPath_;
};

class Session
{
public:
    Session(SessionSetup& setup, StopLatch& stop, TransportCounters& counters,
        std::function<void(Event const&)>& onEvent, std::function<void(std::string const&)>& onLog)
        : setup_(setup)
        , stop_(stop)
        , counters_(counters)
        , onEvent_(onEvent)
        , onLog_(onLog)
        , translator_(setup.infoEvents, setup.remotes)
    {
    }

    ~Session()
    {
        secureWipe(outgoing_);
        secureWipe(incoming_);
    }

    Status run()
    {
        Status status;
        if (stop_.requested()) {
            // Stopped before it began: no process, but the caller still learns that it is over.
            emitEvent(ManagementTranslator::makeEvent("DISCONNECTED"));
            return status;
        }
        std::string error;
        if (!prepare(error) || !startChild(error)) {
            return { true, error };
        }
        loop();
        child_.waitForExit();
        // Failures return an error without DISCONNECTED, so the caller reports the error before the
        // end of the session, as for a session that failed to start.
        if (unresponsive_) {
            return { true, setup_.settings.program + " stopped answering its management channel and was ended" };
        }
        // A program that could not even reach its management socket, unasked, reported nothing.
        if (!managementConnected_ && !terminating_) {
            return { true,
                setup_.settings.program + " ended " + exitDescription() + " before it reached its management socket" };
        }
        // An end before the tunnel was up that nobody asked for and no reported error explains
        // (the program was killed, or crashed) is a failed connect, not a plain disconnect.
        if (!sessionUp_ && !endAsked_ && !errorReported_ && !stop_.requested()) {
            return { true, setup_.settings.program + " ended " + exitDescription() + " before the session was up" };
        }
        emitEvent(ManagementTranslator::makeEvent("DISCONNECTED"));
        return status;
    }

private:
    std::string exitDescription() const
    {
        int const exit = child_.exitStatus();
        return WIFEXITED(exit)  ? "with code " + std::to_string(WEXITSTATUS(exit))
            : WIFSIGNALED(exit) ? "by signal " + std::to_string(WTERMSIG(exit))
                                : std::string("unexpectedly");
    }

    bool prepare(std::string& error)
    {
        if (!folder_.create(setup_.settings.runtimeDirectory, error)) {
            return false;
        }
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (folder_.socketPath().size() >= sizeof address.sun_path) {
            error = "socket path too long";
            return false;
        }
        std::strncpy(address.sun_path, folder_.socketPath().c_str(), sizeof address.sun_path - 1);
        listener_.reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!listener_.valid() || bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || listen(listener_.get(), 1) != 0) {
            error = systemError("management socket");
            return false;
        }
        return true;
    }

    bool startChild(std::string& error)
    {
        // The profile reaches the program through an inherited pipe, never through a file.
        Descriptor reader;
        Descriptor writer;
        if (!Descriptor::openPipe(O_CLOEXEC, reader, writer)) {
            error = systemError("profile pipe");
            return false;
        }
        std::string const& profile = setup_.profile;
        int capacity = fcntl(writer.get(), F_GETPIPE_SZ);
        if (capacity < static_cast<int>(profile.size())) {
            capacity = fcntl(writer.get(), F_SETPIPE_SZ, configPipeSize);
        }
        if (capacity < static_cast<int>(profile.size())) {
            error = "profile too large for its pipe";
            return false;
        }
        std::size_t written = 0;
        while (written < profile.size()) {
            ssize_t const result = write(writer.get(), profile.data() + written, profile.size() - written);
            if (result < 0 && errno == EINTR) {
                continue;
            }
            if (result <= 0) {
                error = systemError("profile pipe");
                return false;
            }
            written += static_cast<std::size_t>(result);
        }
        writer.reset();

        // The options after the profile win over anything in it. A pull filter is the exception: the
        // first that matches decides, so the one before the profile comes first. It keeps the server
        // from lengthening the end of the session with exit notifications of its own: the profile's
        // (at most 2) alone stay within the stop bound, so the program ends and removes its routes
        // itself instead of being killed. Repeated lines are muted, so a flood of datagrams from the
        // server's address does not become a flood of log lines. No remote query: the program would
        // wait out a whole second for each answer; the server's name comes from the profile.
        std::vector<std::string> const arguments
            = { "--pull-filter", "ignore", "explicit-exit-notify", "--config", "/dev/fd/3", "--nobind", "--auth-retry",
                  "none", "--verb", "3", "--mute", std::to_string(LUMATREL_OPENVPN_MUTE), "--script-security", "1",
                  "--disable-dco", "--setenv", "IV_GUI_VER", setup_.guiVersion, "--management", folder_.socketPath(),
                  "unix", "--management-client", "--management-hold", "--management-query-passwords" };
        if (!child_.start(setup_.settings.program, arguments, reader.get(), error)) {
            return false;
        }
        lastHeard_ = Clock::now();
        return true;
    }

    void loop()
    {
        while (child_.running()) {
            if (stop_.requested()) {
                terminate(true);
            }
            pollfd descriptors[4];
            nfds_t count = 0;
            auto add = [&](int descriptor, short events) -> pollfd* {
                if (descriptor < 0) {
                    return nullptr;
                }
                descriptors[count] = { descriptor, events, 0 };
                return &descriptors[count++];
            };
            pollfd* const wake = terminating_ ? nullptr : add(stop_.descriptor(), POLLIN);
            pollfd* const exit = add(child_.exitDescriptor(), POLLIN);
            pollfd* const listening = add(listener_.get(), POLLIN);
            pollfd* const management
                = add(connection_.get(), static_cast<short>(POLLIN | (outgoing_.empty() ? 0 : POLLOUT)));

            int const ready = poll(descriptors, count, pollTimeout());
            if (ready < 0 && errno != EINTR) {
                terminate(false);
            }
            if (wake && (wake->revents & POLLIN)) {
                terminate(true);
            }
            if (listening && (listening->revents & POLLIN)) {
                accept();
            }
            if (management && (management->revents & (POLLIN | POLLHUP | POLLERR))) {
                receive();
            }
            if (connection_.valid() && !outgoing_.empty()) {
                flush();
            }
            if (exit == nullptr || (exit->revents & POLLIN)) {
                child_.reapIfExited();
            }
            watchResponsiveness();
            if (terminating_ && !killed_ && Clock::now() >= killDeadline_) {
                // It ignored the request to end; the bound is what lets a stop always finish.
                killed_ = true;
                child_.signal(SIGKILL);
            }
        }
        // Lines the program wrote just before it ended still count.
        if (connection_.valid()) {
            receive();
        }
        connection_.reset();
        listener_.reset();
    }

    int pollTimeout() const
    {
        int timeout = child_.exitDescriptor() < 0 ? 100 : -1;
        auto until = [&timeout](Clock::time_point when) {
            auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count() + 1;
            int const milliseconds = static_cast<int>(std::max<long long>(0, left));
            timeout = timeout < 0 ? milliseconds : std::min(timeout, milliseconds);
        };
        if (terminating_ && !killed_) {
            until(killDeadline_);
        }
        if (!terminating_) {
            until(lastHeard_ + setup_.settings.unresponsiveLimit);
            if (connection_.valid() && !probeSent_) {
                until(lastHeard_ + probeAfter());
            }
        }
        return timeout;
    }

    std::chrono::milliseconds probeAfter() const { return setup_.settings.unresponsiveLimit / 3; }

    // The program reports its byte counts every second, but it may have nothing to say for a while
    // (a slow handshake); a quiet spell gets a probe that any live program answers at once. One that
    // stays silent (stopped, or stuck) would otherwise be shown as connected for ever.
    void watchResponsiveness()
    {
        if (terminating_ || !child_.running()) {
            return;
        }
        auto const now = Clock::now();
        if (now >= lastHeard_ + setup_.settings.unresponsiveLimit) {
            unresponsive_ = true;
            onLog_(setup_.settings.program + " stopped answering its management channel; ending it");
            // The channel is dead, so the request to end goes by signal, and a stopped program is
            // let go on to act on it; the kill bound follows.
            terminating_ = true;
            killDeadline_ = now + std::chrono::milliseconds(ManagementSession::terminateGraceMilliseconds);
            child_.signal(SIGTERM);
            child_.signal(SIGCONT);
            return;
        }
        if (connection_.valid() && !probeSent_ && now >= lastHeard_ + probeAfter()) {
            probeSent_ = true;
            queue("pid");
            flush();
        }
    }

    // Ends the child: politely over the socket when it is there, by signal otherwise; killed
    // after the grace period either way.
    void terminate(bool askedByUser)
    {
        if (askedByUser) {
            translator_.stopRequested();
            endAsked_ = true;
        }
        if (terminating_) {
            return;
        }
        terminating_ = true;
        killDeadline_ = Clock::now() + std::chrono::milliseconds(ManagementSession::terminateGraceMilliseconds);
        if (connection_.valid()) {
            queue("signal SIGTERM");
            flush();
        } else {
            child_.signal(SIGTERM);
        }
    }

    void accept()
    {
        Descriptor peer(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!peer.valid()) {
            return;
        }
        // Only our own child may drive the session.
        ucred credentials = {};
        socklen_t length = sizeof credentials;
        if (getsockopt(peer.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
            || credentials.pid != child_.pid()) {
            return;
        }
        connection_.reset(peer.release());
        listener_.reset();
        managementConnected_ = true;
        heard();
        if (terminating_) {
            queue("signal SIGTERM");
        } else {
            for (auto const& command : ManagementTranslator::openingCommands()) {
                queue(command);
            }
        }
        flush();
    }

    void receive()
    {
        char buffer[4096];
        while (connection_.valid()) {
            ssize_t const received = recv(connection_.get(), buffer, sizeof buffer, 0);
            if (received < 0 && errno == EINTR) {
                continue;
            }
            if (received < 0 && wouldBlock(errno)) {
                return;
            }
            if (received <= 0) {
                // The program closed its end: the session is over, whatever the child does next.
                connection_.reset();
                if (child_.running()) {
                    terminate(false);
                }
                return;
            }
            heard();
            incoming_.append(buffer, static_cast<std::size_t>(received));
            std::size_t lineEnd;
            while ((lineEnd = incoming_.find('\n')) != std::string::npos) {
                std::string line = incoming_.substr(0, lineEnd);
                incoming_.erase(0, lineEnd + 1);
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                if (discardingLongLine_) {
                    discardingLongLine_ = false;
                    continue;
                }
                handle(line);
                secureWipe(line);
            }
            if (incoming_.size() > maxManagementLine) {
                secureWipe(incoming_);
                discardingLongLine_ = true;
                onLog_("Skipped a malformed management line");
            }
        }
    }

    void handle(std::string const& line)
    {
        // A stop from inside a callback takes effect before the next line, not after the batch.
        if (stop_.requested()) {
            terminate(true);
        }
        for (auto& action : translator_.translate(line)) {
            switch (action.kind) {
            case ManagementAction::Kind::Event:
                emitEvent(action.event);
                break;
            case ManagementAction::Kind::Log:
                onLog_(action.text);
                break;
            // A session on its way down is not moved forward.
            case ManagementAction::Kind::Send:
                if (!terminating_) {
                    queue(action.text);
                }
                break;
            case ManagementAction::Kind::SendCredentials:
                if (!terminating_) {
                    sendCredentials();
                }
                break;
            case ManagementAction::Kind::Stop:
                endAsked_ = true;
                terminate(false);
                translator_.stopRequested();
                break;
            case ManagementAction::Kind::ByteCount:
                counters_.report(action.bytesIn, action.bytesOut);
                break;
            }
        }
        if (connection_.valid() && !outgoing_.empty()) {
            flush();
        }
    }

    void emitEvent(Event const& event)
    {
        // Once a stop is latched, the session only goes down.
        if ((event.name == "CONNECTED" || event.name == "RECONNECTING") && (stop_.requested() || terminating_)) {
            return;
        }
        sessionUp_ = sessionUp_ || event.name == "CONNECTED";
        errorReported_ = errorReported_ || event.error || event.fatal;
        onEvent_(event);
    }

    void heard()
    {
        lastHeard_ = Clock::now();
        probeSent_ = false;
    }

    void sendCredentials()
    {
        // Answered on every query of the session: the program asks again after each restart.
        std::string username = ManagementTranslator::quote(setup_.username);
        std::string password = ManagementTranslator::quote(setup_.password);
        queue("username \"Auth\" " + username);
        queue("password \"Auth\" " + password);
        secureWipe(username);
        secureWipe(password);
    }

    void queue(std::string const& command) { outgoing_ += command + "\n"; }

    void flush()
    {
        while (!outgoing_.empty() && connection_.valid()) {
            ssize_t const sent = send(connection_.get(), outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) {
                continue;
            }
            if (sent < 0 && wouldBlock(errno)) {
                return;
            }
            if (sent <= 0) {
                secureWipe(outgoing_);
                return;
            }
            // The sent part may hold the password: overwrite it before it is dropped.
            for (ssize_t i = 0; i < sent; ++i) {
                outgoing_[static_cast<std::size_t>(i)] = 0;
            }
            outgoing_.erase(0, static_cast<std::size_t>(sent));
        }
    }

    SessionSetup& setup_;
    StopLatch& stop_;
    TransportCounters& counters_;
    std::function<void(Event const&)>& onEvent_;
    std::function<void(std::string const&)>& onLog_;
    ManagementTranslator translator_;
    SocketFolder folder_;
    ChildProcess child_;
    Descriptor listener_;
    Descriptor connection_;
    std::string incoming_;
    std::string outgoing_;
    bool discardingLongLine_ = false;
    bool managementConnected_ = false;
    bool terminating_ = false;
    bool killed_ = false;
    Clock::time_point killDeadline_;
    Clock::time_point lastHeard_;
    bool probeSent_ = false;
    bool unresponsive_ = false;
    bool endAsked_ = false; // by the user, or by the session itself after a reported error
    bool sessionUp_ = false;
    bool errorReported_ = false;
};

} // namespace

ManagementSession::ManagementSession(SessionSetup& setup, StopLatch& stop, TransportCounters& counters,
    std::function<void(Event const&)> onEvent, std::function<void(std::string const&)> onLog)
    : setup_(setup)
    , stop_(stop)
    , counters_(counters)
    , onEvent_(std::move(onEvent))
    , onLog_(std::move(onLog))
{
}

Status ManagementSession::run()
{
    Session session(setup_, stop_, counters_, onEvent_, onLog_);
    return session.run();
}

} // namespace lumatrel::engine
