// Byte counters of one client, written by the session thread and read by any thread. The
// program restarts its own counts on every reconnect; these keep counting from the client's
// start and never go down.
#pragma once

#include "ClientTypes.h"

#include <atomic>
#include <cstdint>

namespace lumatrel::engine {

class TransportCounters
{
public:
    // Counts as the program reports them for its current connection.
    void report(std::int64_t bytesIn, std::int64_t bytesOut);
    TransportStats stats() const;

private:
    std::atomic<std::int64_t> bytesIn_ { 0 };
    std::atomic<std::int64_t> bytesOut_ { 0 };
    std::atomic<std::int64_t> lastReceivedNanoseconds_ { -1 }; // steady clock
    // Only the session thread touches these.
    std::int64_t baseIn_ = 0;
    std::int64_t baseOut_ = 0;
    std::int64_t lastReportIn_ = 0;
    std::int64_t lastReportOut_ = 0;
};

} // namespace lumatrel::engine
