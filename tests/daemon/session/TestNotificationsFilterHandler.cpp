// The notification filter's state table, driven directly: its own announcements go nowhere
// without an engine, so only its verdicts and states are observed here.
#include "NotificationsFilterHandler.h"

#include <gtest/gtest.h>

namespace {

using Filter = NotificationsFilterHandler;
// Short names keep the table rows readable: S for Stop, P for Continue.
constexpr auto S = OpenVPNHandlerResult::Stop;
constexpr auto P = OpenVPNHandlerResult::Continue;

// Brings a fresh filter into a state through the calls a session makes.
std::shared_ptr<Filter> filterIn(int state)
{
    auto filter = std::make_shared<Filter>();
    if (state == Filter::Idle) {
        return filter;
    }
    filter->handleConnectToVPN("uid", "name", "", "", "profile");
    if (state == Filter::Connected) {
        filter->handleVPNNotification(VPNNotification::Connected, "");
    } else if (state == Filter::Disconnecting) {
        filter->handleDisconnectFromVPN();
    }
    EXPECT_EQ(filter->state(), state);
    return filter;
}

// One row: the state to start in, the notification sent, the expected verdict and the expected
// state afterwards.
struct NotificationCase
{
    int state;
    VPNNotification code;
    OpenVPNHandlerResult result;
    int next;
};

class FilterNotificationTable : public ::testing::TestWithParam<NotificationCase>
{
};

// Each row gets its own fresh filter. The table shows that every notification stops in Idle, and
// that a status equal to the current state stops. Disconnected passes and returns to Idle from
// every other state. Waiting passes and keeps the state.
TEST_P(FilterNotificationTable, PassesOrStopsAndMoves)
{
    auto const& row = GetParam();
    auto filter = filterIn(row.state);
    EXPECT_EQ(filter->handleVPNNotification(row.code, "message"), row.result);
    EXPECT_EQ(filter->state(), row.next);
}

// Rows: state, code, verdict, state after. Waiting stands for any code other than the four statuses,
// log lines included.
INSTANTIATE_TEST_SUITE_P(States, FilterNotificationTable,
    ::testing::Values(NotificationCase { Filter::Idle, VPNNotification::Connecting, S, Filter::Idle },
        NotificationCase { Filter::Idle, VPNNotification::Connected, S, Filter::Idle },
        NotificationCase { Filter::Idle, VPNNotification::Disconnecting, S, Filter::Idle },
        NotificationCase { Filter::Idle, VPNNotification::Disconnected, S, Filter::Idle },
        NotificationCase { Filter::Idle, VPNNotification::Waiting, S, Filter::Idle },
        NotificationCase { Filter::Idle, VPNNotification::LogLine, S, Filter::Idle },
        NotificationCase { Filter::Connecting, VPNNotification::Connecting, S, Filter::Connecting },
        NotificationCase { Filter::Connecting, VPNNotification::Connected, P, Filter::Connected },
        NotificationCase { Filter::Connecting, VPNNotification::Disconnecting, P, Filter::Disconnecting },
        NotificationCase { Filter::Connecting, VPNNotification::Disconnected, P, Filter::Idle },
        NotificationCase { Filter::Connecting, VPNNotification::Waiting, P, Filter::Connecting },
        NotificationCase { Filter::Connecting, VPNNotification::LogLine, P, Filter::Connecting },
        NotificationCase { Filter::Connected, VPNNotification::Connecting, P, Filter::Connecting },
        NotificationCase { Filter::Connected, VPNNotification::Connected, S, Filter::Connected },
        NotificationCase { Filter::Connected, VPNNotification::Disconnecting, P, Filter::Disconnecting },
        NotificationCase { Filter::Connected, VPNNotification::Disconnected, P, Filter::Idle },
        NotificationCase { Filter::Connected, VPNNotification::Waiting, P, Filter::Connected },
        NotificationCase { Filter::Disconnecting, VPNNotification::Connecting, P, Filter::Connecting },
        NotificationCase { Filter::Disconnecting, VPNNotification::Connected, P, Filter::Connected },
        NotificationCase { Filter::Disconnecting, VPNNotification::Disconnecting, S, Filter::Disconnecting },
        NotificationCase { Filter::Disconnecting, VPNNotification::Disconnected, P, Filter::Idle },
        NotificationCase { Filter::Disconnecting, VPNNotification::Waiting, P, Filter::Disconnecting }));

// The expected verdict for a connect, a disconnect, an error and a statistics call, each made on
// its own fresh filter in the given state.
struct CallCase
{
    int state;
    OpenVPNHandlerResult connect;
    OpenVPNHandlerResult disconnect;
    OpenVPNHandlerResult error;
    OpenVPNHandlerResult statistics;
};

class FilterCallTable : public ::testing::TestWithParam<CallCase>
{
};

TEST_P(FilterCallTable, CommandsErrorsAndStatisticsFollowTheState)
{
    auto const& row = GetParam();
    // Each call uses a new filter, so a state change caused by one call cannot affect the verdict
    // of the next.
    EXPECT_EQ(filterIn(row.state)->handleConnectToVPN("uid", "name", "", "", "profile"), row.connect);
    EXPECT_EQ(filterIn(row.state)->handleDisconnectFromVPN(), row.disconnect);
    EXPECT_EQ(filterIn(row.state)->handleVPNError(VPNNotification::ConnectionFailed, ""), row.error);
    EXPECT_EQ(filterIn(row.state)->handleVPNStatistics(10, 20), row.statistics);

    // An error never changes the state; a command that passes moves it.
    auto filter = filterIn(row.state);
    // Same filter for both steps. For example, the Idle row passes the connect and ends in
    // Connecting, while the Connected row stops it and stays in Connected.
    filter->handleVPNError(VPNNotification::ConnectionFailed, "");
    EXPECT_EQ(filter->state(), row.state);
    filter->handleConnectToVPN("uid", "name", "", "", "profile");
    EXPECT_EQ(filter->state(), row.connect == P ? Filter::Connecting : row.state);
}

// Rows read: a connect passes only in Idle, and a disconnect only in Connecting or Connected. An
// error stops only in Idle, and statistics pass only in Connected.
INSTANTIATE_TEST_SUITE_P(States, FilterCallTable,
    ::testing::Values(CallCase { Filter::Idle, P, S, S, S }, CallCase { Filter::Connecting, S, P, P, S },
        CallCase { Filter::Connected, S, P, P, P }, CallCase { Filter::Disconnecting, S, S, P, S }));

} // namespace
