// Value types of the OpenVPN client surface. They carry the member names the driver expects of
// a client library; the engine behind them drives the openvpn program.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace lumatrel::engine {

struct Config
{
    std::string content; // the merged profile text
    std::string guiVersion; // announced to the server as IV_GUI_VER
    bool disableClientCert = false;
    bool info = false; // INFO events wanted
};

struct EvalConfig
{
    bool error = false;
    std::string message; // the offending directive's name, never its value
};

struct ProvideCreds
{
    std::string username;
    std::string password;
    bool replacePasswordWithSessionID = false;
    bool cachePassword = false;
};

struct Status
{
    bool error = false;
    std::string message;
};

struct TransportStats
{
    std::int64_t bytesIn = 0;
    std::int64_t bytesOut = 0;
    std::int64_t packetsIn = 0;
    std::int64_t packetsOut = 0;
    int lastPacketReceived = -1; // 1/1024 s since received bytes last grew, -1 when never
};

struct Event
{
    bool error = false;
    bool fatal = false;
    std::string name;
    std::string info;
};

struct LogInfo
{
    std::string text;
};

// External private keys are not supported; the requests exist so that a subclass can override them.
struct ExternalPKICertRequest
{
    std::string alias;
    std::string cert;
    std::string supportingChain;
    bool error = false;
    std::string errorText;
};

struct ExternalPKISignRequest
{
    std::string alias;
    std::string data;
    std::string sig;
    std::string algorithm;
    bool error = false;
    std::string errorText;
};

// Where the engine finds the openvpn program and keeps its management sockets. Tests point these
// at a fake program and a temporary folder; the service keeps the defaults.
struct EngineSettings
{
    std::string program; // absolute path of the openvpn program
    std::string runtimeDirectory; // parent of each session's private socket folder
    // A program silent this long on its management channel, probes unanswered, has hung: the
    // session is ended and reported as failed. Long enough for a slow name lookup, which blocks it.
    std::chrono::milliseconds unresponsiveLimit { 15000 };

    static EngineSettings defaults();
};

} // namespace lumatrel::engine
