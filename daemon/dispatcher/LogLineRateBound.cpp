#include "LogLineRateBound.h"

LogLineRateBound::LogLineRateBound(std::size_t burst, std::size_t linesPerSecond, Clock clock)
    : m_burst(burst)
    , m_linesPerSecond(linesPerSecond)
    , m_clock(std::move(clock))
    , m_available(burst)
    , m_refilledUpTo(m_clock())
{
}

bool LogLineRateBound::admit()
{
    refill(m_clock());
    if (m_available > 0) {
        --m_available;
        return true;
    }
    ++m_leftOut;
    return false;
}

std::uint64_t LogLineRateBound::takeLeftOut()
{
    std::uint64_t const leftOut = m_leftOut;
    m_leftOut = 0;
    return leftOut;
}

void LogLineRateBound::refill(std::chrono::steady_clock::time_point now)
{
    if (m_available >= m_burst || m_linesPerSecond == 0) {
        // Full (or never refilled): quiet time earns nothing that could be kept.
        m_refilledUpTo = now;
        return;
    }
    std::chrono::nanoseconds const perLine = std::chrono::nanoseconds(std::chrono::seconds(1)) / m_linesPerSecond;
    std::chrono::nanoseconds const elapsed = now - m_refilledUpTo;
    if (elapsed < perLine) {
        return;
    }
    // A quiet time long enough to fill up the burst fills it up, however long it was.
    if (elapsed >= perLine * static_cast<std::int64_t>(m_burst - m_available)) {
        m_available = m_burst;
        m_refilledUpTo = now;
        return;
    }
    auto const earned = static_cast<std::size_t>(elapsed / perLine);
    m_available += earned;
    m_refilledUpTo += perLine * static_cast<std::int64_t>(earned);
}
