// The gate that holds back repeats of a notification: on a clock the test moves by hand.
#include "RepeatedNotificationGate.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class RepeatedNotificationGateTest : public ::testing::Test
{
protected:
    std::chrono::steady_clock::time_point m_now { 10s };
    RepeatedNotificationGate m_gate { 1000ms, [this] { return m_now; } };
};

TEST_F(RepeatedNotificationGateTest, TheSameNotificationGoesOutOncePerInterval)
{
    struct Row
    {
        char const* name;
        std::chrono::milliseconds later; // after the first went out
        QString word;
        QString text;
        bool admitted;
    };
    Row const rows[] = {
        { "the same at once", 0ms, QStringLiteral("VPN_MESSAGE"), QStringLiteral("Waiting"), false },
        { "the same just inside the interval", 999ms, QStringLiteral("VPN_MESSAGE"), QStringLiteral("Waiting"), false },
        { "the same once the interval has passed", 1000ms, QStringLiteral("VPN_MESSAGE"), QStringLiteral("Waiting"),
            true },
        { "another text", 0ms, QStringLiteral("VPN_MESSAGE"), QStringLiteral("Resolving host"), true },
        { "another word with the same text", 0ms, QStringLiteral("VPN_INFORMATION"), QStringLiteral("Waiting"), true },
        { "a text that only starts the same", 0ms, QStringLiteral("VPN_MESSAGE"), QStringLiteral("Waiting "), true },
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        m_gate.reset();
        m_now = std::chrono::steady_clock::time_point(10s);
        ASSERT_TRUE(m_gate.admit(QStringLiteral("VPN_MESSAGE"), QStringLiteral("Waiting")));
        m_now += row.later;
        EXPECT_EQ(m_gate.admit(row.word, row.text), row.admitted);
    }
}

TEST_F(RepeatedNotificationGateTest, AnEndlessRepeatGoesOutOnceInEachInterval)
{
    int admitted = 0;
    for (int tick = 0; tick < 5000; ++tick) { // every millisecond for five seconds
        admitted += m_gate.admit(QStringLiteral("VPN_MESSAGE"), QStringLiteral("Unknown VPN status")) ? 1 : 0;
        m_now += 1ms;
    }
    EXPECT_EQ(admitted, 5);
}

TEST_F(RepeatedNotificationGateTest, AResetLetsTheSameGoOutAgain)
{
    ASSERT_TRUE(m_gate.admit(QStringLiteral("VPN_MESSAGE"), QStringLiteral("Waiting")));
    m_gate.reset();
    EXPECT_TRUE(m_gate.admit(QStringLiteral("VPN_MESSAGE"), QStringLiteral("Waiting")));
}

} // namespace
