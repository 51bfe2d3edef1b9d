// Keeps a flood of a session's lines out of the log: at most a number of lines in any span of one
// second go in, and the ones left out are counted, so that the log can say how many there were.
// Whatever is left out has been acted on all the same; only its line is missing.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class LogLineRateBound
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit LogLineRateBound(
        std::size_t linesPerSecond, Clock clock = [] { return std::chrono::steady_clock::now(); });

    // True when one more line may go into the log now; a line refused counts as left out.
    bool admit();
    // The lines left out since the last call.
    std::uint64_t takeLeftOut();

private:
    std::size_t m_linesPerSecond;
    Clock m_clock;
    // When the last lines went in, as a ring: the oldest is the next to be replaced.
    std::vector<std::chrono::steady_clock::time_point> m_admittedAt;
    std::size_t m_oldest = 0;
    std::uint64_t m_leftOut = 0;
};
