// Prints the time from connect() to CONNECTED, and from stop() to the end of connect(), for
// each profile given. Run it inside the client namespace of the OpenVPN testbed.
//
//   lumatrel-bench-engine <runtime folder> <user name> <password> <runs> <label>=<profile file>...
#include "OpenVPNClient.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

using namespace lumatrel::engine;
using Clock = std::chrono::steady_clock;

namespace {

// Records when the engine reports CONNECTED and wakes the waiting main thread on CONNECTED or
// DISCONNECTED; one is made per run, so nothing carries over between runs.
class ConnectedWatcher : public IOpenVPNClientDelegate
{
public:
    void openVPNNotification(bool, std::string const& name, std::string const&) override
    {
        if (name == "CONNECTED" || name == "DISCONNECTED") {
            std::lock_guard<std::mutex> lock(mutex);
            if (name == "CONNECTED") {
                connectedAt = Clock::now();
            }
            // DISCONNECTED also ends the wait, so a refused session stops waiting early instead of
            // running into the 60 s limit; it leaves connectedAt unset.
            done = true;
            changed.notify_all();
        }
    }
    void openVPNLog(std::string const&) override { }

    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    // Stays the default time_point unless CONNECTED arrived; main treats the default as a failed
    // run.
    Clock::time_point connectedAt;
};

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// figures is taken by value, so sorting leaves the caller's list alone; the median is the element
// at size/2, which for 4 runs is the third smallest.
void printFigures(std::string const& label, std::string const& what, std::vector<double> figures)
{
    if (figures.empty()) {
        std::printf("%-4s %-22s no successful run\n", label.c_str(), what.c_str());
        return;
    }
    std::sort(figures.begin(), figures.end());
    std::printf("%-4s %-22s min %7.1f ms  median %7.1f ms  max %7.1f ms  (%zu runs)\n", label.c_str(), what.c_str(),
        figures.front(), figures[figures.size() / 2], figures.back(), figures.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::cerr
            << "usage: lumatrel-bench-engine <runtime folder> <user name> <password> <runs> <label>=<profile>...\n";
        return 2;
    }
    std::string const runtimeFolder = argv[1];
    std::string const username = argv[2];
    std::string const password = argv[3];
    // A count below 1, or text that atoi reads as 0, still makes one run.
    int const runs = std::max(1, std::atoi(argv[4]));
    OpenVPNClientBase::init_process();
    for (int argument = 5; argument < argc; ++argument) {
        std::string const labelledFile = argv[argument];
        // The label is what precedes the first '='; for an argument without '=' find gives npos,
        // so the label is the whole argument and, as npos + 1 wraps to 0, so is the file name.
        std::string const label = labelledFile.substr(0, labelledFile.find('='));
        std::ifstream file(labelledFile.substr(labelledFile.find('=') + 1));
        std::stringstream profile;
        // Read once; each run hands profile.str() to parse_options afresh.
        profile << file.rdbuf();

        std::vector<double> toConnected;
        std::vector<double> toStopped;
        for (int run = 0; run < runs; ++run) {
            auto watcher = std::make_shared<ConnectedWatcher>();
            OpenVPNClient client(watcher, nullptr, EngineSettings { "/usr/sbin/openvpn", runtimeFolder });
            Config config;
            config.content = OpenVPNClient::parse_options(profile.str());
            config.guiVersion = "Lumatrel benchmark";
            if (client.eval_config(config).error || client.provide_creds({ username, password, true, true }).error) {
                std::cerr << label << ": the profile or the credentials were refused\n";
                return 1;
            }
            Clock::time_point const start = Clock::now();
            // connect() runs on its own thread, so main can wait for the notification and then
            // call stop().
            std::thread session([&] { client.connect(); });
            bool connected;
            {
                std::unique_lock<std::mutex> lock(watcher->mutex);
                watcher->changed.wait_for(lock, std::chrono::seconds(60), [&] { return watcher->done; });
                // Read under the lock: after a timeout or DISCONNECTED, connectedAt is still the
                // default, so the run counts as failed.
                connected = watcher->connectedAt != Clock::time_point();
            }
            // The stop figure starts before stop() and ends after join(), so it covers stop() and
            // the rest of connect().
            Clock::time_point const stopAt = Clock::now();
            client.stop();
            session.join();
            // A run that never connected adds to neither list, so printFigures reports only
            // successful runs.
            if (connected) {
                toConnected.push_back(milliseconds(watcher->connectedAt - start));
                toStopped.push_back(milliseconds(Clock::now() - stopAt));
            }
        }
        printFigures(label, "connect() to CONNECTED", toConnected);
        printFigures(label, "stop() to the end", toStopped);
    }
    return 0;
}
