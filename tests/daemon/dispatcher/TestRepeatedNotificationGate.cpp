// The gate that holds back repeats of a notification: on a clock the test moves by hand.
#include "RepeatedNotificationGate.h"

#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Each test moves this clock by hand: m_now starts at ten seconds and changes only when a test
// adds to it or sets it.
class RepeatedNotificationGateTest : public ::testing::Test
{
protected:
    std::chrono::steady_clock::time_point m_now { 10s };
    // Declared after m_now, so the clock is initialised first. The lambda captures this, so
    // whenever the gate asks for the time it gets the current m_now. The interval is 1000ms.
    RepeatedNotificationGate m_gate { 1000ms, [this] { return m_now; } };
};

TEST_F(RepeatedNotificationGateTest, TheSameNotificationGoesOutOncePerInterval)
{
    // Each row starts from a gate that has just admitted VPN_MESSAGE with Waiting, then offers one
    // more notification after later.
    struct Row
    {
        char const* name;
        std::chrono::milliseconds later; // after the first went out
        QString word;
        QString text;
        bool admitted;
    };
    // The interval boundary is inclusive: a repeat at 999ms is held back and one at 1000ms goes
    // out. A single trailing space already makes another text, so texts are compared whole. The
    // same text under another word counts as a different notification.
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
        // Rows share m_now, so the clock goes back to ten seconds before each row's first
        // admission.
        m_now = std::chrono::steady_clock::time_point(10s);
        // A fresh gate per row, so nothing an earlier row admitted can hold this row back.
        RepeatedNotificationGate gate { 1000ms, [this] { return m_now; } };
        ASSERT_TRUE(gate.admit(QStringLiteral("VPN_MESSAGE"), QStringLiteral("Waiting")));
        m_now += row.later;
        EXPECT_EQ(gate.admit(row.word, row.text), row.admitted);
    }
}

// The server address stands for the session's present: only a repeat of the last one sent is held
// back, so the desktop always ends up with the address that came last.
TEST_F(RepeatedNotificationGateTest, AnAddressIsHeldBackOnlyWhenItRepeatsTheLastOneSent)
{
    struct Step
    {
        std::chrono::milliseconds later; // after the step before
        char const* address;
        bool admitted;
    };
    struct Row
    {
        char const* name;
        std::vector<Step> steps;
    };
    Row const rows[] = {
        { "the same at once", { { 0ms, "10.0.0.1", true }, { 0ms, "10.0.0.1", false } } },
        { "the same just inside the interval", { { 0ms, "10.0.0.1", true }, { 999ms, "10.0.0.1", false } } },
        { "the same once the interval has passed", { { 0ms, "10.0.0.1", true }, { 1000ms, "10.0.0.1", true } } },
        { "another and back within the interval",
            { { 0ms, "10.0.0.1", true }, { 100ms, "10.0.0.2", true }, { 100ms, "10.0.0.1", true } } },
        { "back and forth at once",
            { { 0ms, "10.0.0.1", true }, { 0ms, "10.0.0.2", true }, { 0ms, "10.0.0.1", true },
                { 0ms, "10.0.0.2", true } } },
        { "the new one repeated",
            { { 0ms, "10.0.0.1", true }, { 0ms, "10.0.0.2", true }, { 0ms, "10.0.0.2", false } } },
    };
    QString const word = QStringLiteral("VPN_INFORMATION");
    // m_now is never reset between rows, but each row has its own gate, so only the steps' offsets
    // matter.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        RepeatedNotificationGate gate { 1000ms, [this] { return m_now; } };
        int number = 0;
        for (Step const& step : row.steps) {
            m_now += step.later;
            // The streamed number is the step's 1-based position, so a failure names the step that
            // broke.
            EXPECT_EQ(gate.admitChange(word, QString::fromLatin1(step.address)), step.admitted) << ++number;
        }
    }
}

TEST_F(RepeatedNotificationGateTest, AddressesAndMessagesAreHeldBackApart)
{
    ASSERT_TRUE(m_gate.admit(QStringLiteral("VPN_MESSAGE"), QStringLiteral("10.0.0.1")));
    EXPECT_TRUE(m_gate.admitChange(QStringLiteral("VPN_INFORMATION"), QStringLiteral("10.0.0.1")));
    EXPECT_TRUE(m_gate.admitChange(QStringLiteral("VPN_INFORMATION"), QStringLiteral("10.0.0.2")));
    // The address rule leaves the messages their own: a repeat within the interval is held back.
    EXPECT_FALSE(m_gate.admit(QStringLiteral("VPN_MESSAGE"), QStringLiteral("10.0.0.1")));
}

TEST_F(RepeatedNotificationGateTest, AnEndlessRepeatGoesOutOnceInEachInterval)
{
    int admitted = 0;
    for (int tick = 0; tick < 5000; ++tick) { // every millisecond for five seconds
        admitted += m_gate.admit(QStringLiteral("VPN_MESSAGE"), QStringLiteral("Unknown VPN status")) ? 1 : 0;
        m_now += 1ms;
    }
    // From ten seconds on, admissions fall at ticks 0, 1000, 2000, 3000 and 4000. That makes five,
    // because tick 5000 is never offered.
    EXPECT_EQ(admitted, 5);
}

} // namespace
