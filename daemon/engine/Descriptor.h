// Owns one file descriptor and closes it when it goes, so no early return of the engine leaks one.
// Movable, not copyable; -1 is "none".
#pragma once

namespace lumatrel::engine {

class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1)
        : m_descriptor(descriptor)
    {
    }
    ~Descriptor();

    Descriptor(Descriptor const&) = delete;
    Descriptor& operator=(Descriptor const&) = delete;
    Descriptor(Descriptor&& other) noexcept;
    Descriptor& operator=(Descriptor&& other) noexcept;

    // A pipe with these pipe2 flags; false with errno set when there is none.
    static bool openPipe(int flags, Descriptor& reader, Descriptor& writer);

    int get() const { return m_descriptor; }
    bool valid() const { return m_descriptor >= 0; }
    // Hands the descriptor over to whoever closes it now (fdopendir, for one).
    int release();
    // Closes the one held, if any, and holds this one.
    void reset(int descriptor = -1);

private:
    int m_descriptor;
};

} // namespace lumatrel::engine
