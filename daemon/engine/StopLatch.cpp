#include "StopLatch.h"

#include <fcntl.h>
#include <unistd.h>

namespace lumatrel::engine {

StopLatch::StopLatch()
{
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_[0] = pipe_[1] = -1;
    }
}

StopLatch::~StopLatch()
{
    for (int const descriptor : pipe_) {
        if (descriptor >= 0) {
            close(descriptor);
        }
    }
}

void StopLatch::request()
{
    if (requested_.exchange(true)) {
        return;
    }
    if (pipe_[1] >= 0) {
        char const byte = 1;
        ssize_t const written = write(pipe_[1], &byte, 1);
        (void)written;
    }
}

} // namespace lumatrel::engine
