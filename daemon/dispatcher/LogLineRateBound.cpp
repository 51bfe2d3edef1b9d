#include "LogLineRateBound.h"

LogLineRateBound::LogLineRateBound(std::size_t linesPerSecond, Clock clock)
    : m_linesPerSecond(linesPerSecond)
    , m_clock(std::move(clock))
{
    m_admittedAt.reserve(linesPerSecond);
}

bool LogLineRateBound::admit()
{
    auto const now = m_clock();
    if (m_admittedAt.size() < m_linesPerSecond) {
        m_admittedAt.push_back(now);
        return true;
    }
    // Full: the line goes in only when the oldest of the last ones is a second old, so no span of one
    // second ever holds more than the bound.
    if (m_linesPerSecond > 0 && now - m_admittedAt[m_oldest] >= std::chrono::seconds(1)) {
        m_admittedAt[m_oldest] = now;
        m_oldest = (m_oldest + 1) % m_linesPerSecond;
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
