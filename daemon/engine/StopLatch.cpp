#include "StopLatch.h"

#include <fcntl.h>
#include <unistd.h>

namespace lumatrel::engine {

StopLatch::StopLatch()
{
    // With no descriptor left for a pipe, the latch is the flag alone and descriptor() is -1.
    Descriptor::openPipe(O_CLOEXEC | O_NONBLOCK, reader_, writer_);
}

void StopLatch::request()
{
    if (requested_.exchange(true)) {
        return;
    }
    if (writer_.valid()) {
        char const byte = 1;
        ssize_t const written = write(writer_.get(), &byte, 1);
        (void)written;
    }
}

} // namespace lumatrel::engine
