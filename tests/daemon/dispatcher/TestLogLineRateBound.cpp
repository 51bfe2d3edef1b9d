// The bound on how many of a session's lines reach the log: on a clock the test moves by hand.
#include "LogLineRateBound.h"

#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

class LogLineRateBoundTest : public ::testing::Test
{
protected:
    std::chrono::steady_clock::time_point m_now { 10s };
    LogLineRateBound m_bound { 3, [this] { return m_now; } };
};

TEST_F(LogLineRateBoundTest, AtMostTheBoundInAnySecond)
{
    struct Row
    {
        char const* name;
        std::vector<std::chrono::milliseconds> gaps; // before each line, after the one before
        std::vector<bool> admitted;
    };
    Row const rows[] = {
        { "a burst", { 0ms, 0ms, 0ms, 0ms, 0ms }, { true, true, true, false, false } },
        { "a second burst a second later", { 0ms, 0ms, 0ms, 0ms, 1000ms, 0ms, 0ms, 0ms },
            { true, true, true, false, true, true, true, false } },
        { "just inside the second", { 0ms, 0ms, 0ms, 999ms, 1ms }, { true, true, true, false, true } },
        { "spread over the second", { 0ms, 200ms, 200ms, 200ms, 200ms, 200ms },
            { true, true, true, false, false, true } },
        { "at the bound's own pace", { 0ms, 334ms, 334ms, 334ms, 334ms, 334ms, 334ms },
            { true, true, true, true, true, true, true } },
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        m_now += 10s; // a fresh second for each row
        LogLineRateBound bound { 3, [this] { return m_now; } };
        ASSERT_EQ(row.gaps.size(), row.admitted.size());
        for (std::size_t line = 0; line < row.gaps.size(); ++line) {
            m_now += row.gaps[line];
            EXPECT_EQ(bound.admit(), row.admitted[line]) << "line " << line;
        }
    }
}

TEST_F(LogLineRateBoundTest, TheLinesLeftOutAreCountedUntilTaken)
{
    for (int line = 0; line < 10; ++line) {
        m_bound.admit();
    }
    EXPECT_EQ(m_bound.takeLeftOut(), 7u);
    EXPECT_EQ(m_bound.takeLeftOut(), 0u);
    EXPECT_FALSE(m_bound.admit());
    EXPECT_EQ(m_bound.takeLeftOut(), 1u);
}

TEST_F(LogLineRateBoundTest, AnEndlessFloodKeepsTheBoundEachSecond)
{
    int admitted = 0;
    for (int tick = 0; tick < 5000; ++tick) { // a line every millisecond for five seconds
        admitted += m_bound.admit() ? 1 : 0;
        m_now += 1ms;
    }
    EXPECT_EQ(admitted, 15);
    EXPECT_EQ(m_bound.takeLeftOut(), 4985u);
}

TEST_F(LogLineRateBoundTest, ABoundOfNothingLeavesEveryLineOut)
{
    LogLineRateBound none { 0, [this] { return m_now; } };
    EXPECT_FALSE(none.admit());
    m_now += 5s;
    EXPECT_FALSE(none.admit());
    EXPECT_EQ(none.takeLeftOut(), 2u);
}

} // namespace
