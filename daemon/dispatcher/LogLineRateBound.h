// Keeps a flood of a session's lines out of the log: a burst of lines goes in whole (a connect that
// is pushed hundreds of routes logs a line for each within a moment), and after it lines go in at a
// steady rate; the ones left out are counted, so that the log can say how many there were. The
// burst fills up again at that rate while the session is quiet. Whatever is left out has been acted
// on all the same; only its line is missing.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

class LogLineRateBound
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit LogLineRateBound(
        std::size_t burst, std::size_t linesPerSecond, Clock clock = [] { return std::chrono::steady_clock::now(); });

    // True when one more line may go into the log now; a line refused counts as left out.
    bool admit();
    // The lines left out since the last call.
    std::uint64_t takeLeftOut();

    std::size_t burst() const { return m_burst; }
    std::size_t linesPerSecond() const { return m_linesPerSecond; }

private:
    // Adds the lines that the time since the last refill has earned, up to the burst.
    void refill(std::chrono::steady_clock::time_point now);

    std::size_t m_burst;
    std::size_t m_linesPerSecond;
    Clock m_clock;
    std::size_t m_available;
    // The time up to which earned lines have been added: what is left over of a line's share of a
    // second counts towards the next one.
    std::chrono::steady_clock::time_point m_refilledUpTo;
    std::uint64_t m_leftOut = 0;
};
