// The bound on how many of a session's lines reach the log: on a clock the test moves by hand.
#include "LogLineRateBound.h"

#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

class LogLineRateBoundTest : public ::testing::Test
{
protected:
    // The fixture's clock starts at ten seconds and the tests only ever add to it. The bound reads
    // it through the lambda, so moving m_now moves the bound's time without any real waiting.
    std::chrono::steady_clock::time_point m_now { 10s };
    // A burst of 5 lines, then 2 a second.
    LogLineRateBound m_bound { 5, 2, [this] { return m_now; } };
};

TEST_F(LogLineRateBoundTest, ABurstGoesInWholeAndTheRestAtTheRate)
{
    struct Row
    {
        char const* name;
        std::vector<std::chrono::milliseconds> gaps; // before each line, after the one before
        std::vector<bool> admitted;
    };
    // With a rate of 2 a second, one line is earned per 500 ms. In the third row, 300 + 300 = 600
    // ms earns one line and keeps 100 ms. The next 300 ms brings that to 400 ms, which is not
    // enough, so the line is refused. The last 100 ms reaches 500 ms and the line is admitted.
    Row const rows[] = {
        { "a burst", { 0ms, 0ms, 0ms, 0ms, 0ms, 0ms, 0ms }, { true, true, true, true, true, false, false } },
        { "one more line for each half second", { 0ms, 0ms, 0ms, 0ms, 0ms, 0ms, 499ms, 1ms, 0ms, 500ms },
            { true, true, true, true, true, false, false, true, false, true } },
        { "time left over from one line counts for the next", { 0ms, 0ms, 0ms, 0ms, 0ms, 300ms, 300ms, 300ms, 100ms },
            { true, true, true, true, true, false, true, false, true } },
        { "at the rate's own pace", { 0ms, 500ms, 500ms, 500ms, 500ms, 500ms, 500ms, 500ms, 500ms },
            { true, true, true, true, true, true, true, true, true } },
        { "a long pause fills up to the burst, no more", { 0ms, 0ms, 0ms, 0ms, 0ms, 60000ms, 0ms, 0ms, 0ms, 0ms, 0ms },
            { true, true, true, true, true, true, true, true, true, true, false } },
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The clock moves 10 s per row and each row builds its own bound, so every row starts with
        // a full burst and nothing carries over from the row before.
        m_now += 10s;
        LogLineRateBound bound { 5, 2, [this] { return m_now; } };
        ASSERT_EQ(row.gaps.size(), row.admitted.size());
        for (std::size_t line = 0; line < row.gaps.size(); ++line) {
            m_now += row.gaps[line];
            EXPECT_EQ(bound.admit(), row.admitted[line]) << "line " << line;
        }
    }
}

TEST_F(LogLineRateBoundTest, TheLinesLeftOutAreCountedUntilTaken)
{
    // Ten lines at one instant: the burst admits 5 and leaves 5 out.
    for (int line = 0; line < 10; ++line) {
        m_bound.admit();
    }
    // takeLeftOut hands back the count and resets it, so a second call gives 0 until another line
    // is refused.
    EXPECT_EQ(m_bound.takeLeftOut(), 5u);
    EXPECT_EQ(m_bound.takeLeftOut(), 0u);
    EXPECT_FALSE(m_bound.admit());
    EXPECT_EQ(m_bound.takeLeftOut(), 1u);
}

TEST_F(LogLineRateBoundTest, AnEndlessFloodKeepsTheRateAfterTheBurst)
{
    int admitted = 0;
    for (int tick = 0; tick < 5000; ++tick) { // a line every millisecond for five seconds
        admitted += m_bound.admit() ? 1 : 0;
        m_now += 1ms;
    }
    // A line arrives every millisecond from 0 to 4999 ms. The burst takes 5 at once, and 4999 ms
    // at 2 a second earns only 9 more, never more than the rate.
    EXPECT_EQ(admitted, 5 + 9);
    EXPECT_EQ(m_bound.takeLeftOut(), 5000u - 14u);
}

TEST_F(LogLineRateBoundTest, ABoundOfNothingLeavesEveryLineOut)
{
    // With a burst and a rate of zero, time earns nothing, so both lines are refused and both are
    // counted.
    LogLineRateBound none { 0, 0, [this] { return m_now; } };
    EXPECT_FALSE(none.admit());
    m_now += 5s;
    EXPECT_FALSE(none.admit());
    EXPECT_EQ(none.takeLeftOut(), 2u);
}

} // namespace
