// A stop that any thread may set at any time, once, and that wakes the session's poll loop.
#pragma once

#include "Descriptor.h"

#include <atomic>

namespace lumatrel::engine {

class StopLatch
{
public:
    StopLatch();
    StopLatch(StopLatch const&) = delete;
    StopLatch& operator=(StopLatch const&) = delete;

    // Never blocks: the wake pipe is non-blocking and one pending byte is enough.
    void request();
    bool requested() const { return requested_.load(); }
    // Readable once a stop has been requested.
    int descriptor() const { return reader_.get(); }

private:
    std::atomic<bool> requested_ { false };
    Descriptor reader_;
    Descriptor writer_;
};

} // namespace lumatrel::engine
