// Turns the lines that the openvpn program writes on its management socket into the client's
// events, log lines and replies. No I/O here: the session feeds lines in and carries the
// actions out, so the translation can be tested line by line.
#pragma once

#include "ClientTypes.h"
#include "RemoteHostMatcher.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumatrel::engine {

struct ManagementAction
{
    enum class Kind
    {
        Event, // event
        Log, // text
        Send, // text: one command line without its line feed
        SendCredentials, // answer the user name and password query
        Stop, // end the session: a fatal condition the program would only retry
        ByteCount, // bytesIn, bytesOut as the program reports them
    };
    Kind kind;
    Event event;
    std::string text;
    std::int64_t bytesIn = 0;
    std::int64_t bytesOut = 0;
};

class ManagementTranslator
{
public:
    static constexpr std::size_t maxLogLength = 1024;

    // The commands to send once the program has connected.
    static std::vector<std::string> openingCommands();
    // One quoted argument of a management command.
    static std::string quote(std::string const& value);
    static Event makeEvent(std::string const& name, std::string const& info = std::string());

    // remotes: the profile's servers, to name the one the program connects to.
    explicit ManagementTranslator(bool infoEvents = true, std::vector<ProfileRemote> remotes = {});

    // A stop asked by the user: the program's own exit is then reported as nothing more.
    void stopRequested() { stopRequested_ = true; }

    std::vector<ManagementAction> translate(std::string const& line);

private:
    void state(std::string const& body, std::vector<ManagementAction>& actions);
    void password(std::string const& body, std::vector<ManagementAction>& actions);
    void logLine(std::string const& body, std::vector<ManagementAction>& actions);
    void fatal(std::string const& body, std::vector<ManagementAction>& actions);
    void byteCount(std::string const& body, std::vector<ManagementAction>& actions);
    // Every event goes out through here, its text kept from reading like the engine's connecting line.
    void emit(std::vector<ManagementAction>& actions, Event event);
    void malformed(std::vector<ManagementAction>& actions);
    void beginAttempt();

    bool infoEvents_;
    RemoteHostMatcher remoteHosts_;
    bool stopRequested_ = false;
    bool attemptStarted_ = false;
    bool waitSent_ = false;
    bool connectingLineSent_ = false;
    bool authFailedSent_ = false;
    std::optional<std::string> refusal_; // the reason of a refusal the program has not yet acted on
};

} // namespace lumatrel::engine
