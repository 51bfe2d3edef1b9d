/*
 * Folds the program's per-connection byte counts into totals kept since the client started. It
 * also records, on the steady clock, when the received total last grew. stats() reads only the
 * atomics, so any thread may call it.
 */
#include "TransportCounters.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace lumatrel::engine {

namespace {

std::int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void TransportCounters::report(std::int64_t bytesIn, std::int64_t bytesOut)
{
    // A smaller count than the last one means the program started a new connection.
    if (bytesIn < lastReportIn_) {
        // Example: the last report said 500 in and this one says 100, so the base grows by 500 and
        // the total becomes 600.
        baseIn_ += lastReportIn_;
    }
    if (bytesOut < lastReportOut_) {
        baseOut_ += lastReportOut_;
    }
    lastReportIn_ = bytesIn;
    lastReportOut_ = bytesOut;
    std::int64_t const totalIn = baseIn_ + bytesIn;
    if (totalIn > bytesIn_.load()) {
        lastReceivedNanoseconds_.store(steadyNanoseconds());
    }
    bytesIn_.store(std::max(bytesIn_.load(), totalIn));
    bytesOut_.store(std::max(bytesOut_.load(), baseOut_ + bytesOut));
}

TransportStats TransportCounters::stats() const
{
    TransportStats stats;
    stats.bytesIn = bytesIn_.load();
    stats.bytesOut = bytesOut_.load();
    std::int64_t const last = lastReceivedNanoseconds_.load();
    if (last >= 0) {
        // Elapsed milliseconds scaled by 1024/1000 and clamped to INT_MAX; for 2 s elapsed, 2000
        // ms gives 2048.
        std::int64_t const units = (steadyNanoseconds() - last) / 1000000 * 1024 / 1000;
        stats.lastPacketReceived = units > INT_MAX ? INT_MAX : static_cast<int>(units);
    }
    return stats;
}

} // namespace lumatrel::engine
