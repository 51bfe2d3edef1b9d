/*
 * Holds one descriptor with move-only ownership: moves pass it on through release, which leaves
 * the source at -1, and reset closes the previous one.
 */
#include "Descriptor.h"

#include <fcntl.h>
#include <unistd.h>

namespace lumatrel::engine {

Descriptor::~Descriptor()
{
    reset();
}

Descriptor::Descriptor(Descriptor&& other) noexcept
    : m_descriptor(other.release())
{
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other) {
        reset(other.release());
    }
    return *this;
}

bool Descriptor::openPipe(int flags, Descriptor& reader, Descriptor& writer)
{
    int ends[2];
    if (pipe2(ends, flags) != 0) {
        return false;
    }
    // Each reset closes whatever reader or writer held before, so reusing them leaks nothing.
    reader.reset(ends[0]);
    writer.reset(ends[1]);
    return true;
}

int Descriptor::release()
{
    int const descriptor = m_descriptor;
    m_descriptor = -1;
    return descriptor;
}

// Resetting to the descriptor already held keeps it open instead of closing the one still in use.
void Descriptor::reset(int descriptor)
{
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    if (m_descriptor >= 0 && m_descriptor != descriptor) {
        close(m_descriptor);
    }
    m_descriptor = descriptor;
}

} // namespace lumatrel::engine
