// One run of the openvpn program, from start to reaped child: the private socket folder, the
// child, the management dialogue and the end of the session. Runs entirely on the caller's thread.
#pragma once

#include "ClientTypes.h"
#include "ProfileRemote.h"

#include <functional>
#include <string>
#include <vector>

namespace lumatrel::engine {

class StopLatch;
class TransportCounters;

struct SessionSetup
{
    EngineSettings settings;
    std::string profile; // sanitised
    std::vector<ProfileRemote> remotes; // the profile's servers, in profile order
    std::string guiVersion;
    bool infoEvents = true;
    std::string username;
    std::string password;
};

class ManagementSession
{
public:
    // How long the program may take to end after "signal SIGTERM" before it is killed.
    static constexpr int terminateGraceMilliseconds = 5000;

    ManagementSession(SessionSetup& setup, StopLatch& stop, TransportCounters& counters,
        std::function<void(Event const&)> onEvent, std::function<void(std::string const&)> onLog);

    Status run();

private:
    SessionSetup& setup_;
    StopLatch& stop_;
    TransportCounters& counters_;
    std::function<void(Event const&)> onEvent_;
    std::function<void(std::string const&)> onLog_;
};

} // namespace lumatrel::engine
