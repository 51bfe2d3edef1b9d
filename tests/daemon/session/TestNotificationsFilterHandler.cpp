// The notification filter's state table, driven directly: its own announcements go nowhere
// without an engine, so only its verdicts and states are observed here.
#include "NotificationsFilterHandler.h"

#include <gtest/gtest.h>

namespace {

using Filter = NotificationsFilterHandler;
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

struct NotificationCase
{
    int state;
    int code;
    OpenVPNHandlerResult result;
    int next;
};

class FilterNotificationTable : public ::testing::TestWithParam<NotificationCase>
{
};

TEST_P(FilterNotificationTable, PassesOrStopsAndMoves)
{
    auto const& row = GetParam();
    auto filter = filterIn(row.state);
    EXPECT_EQ(filter->handleVPNNotification(static_cast<VPNNotification>(row.code), "message"), row.result);
    EXPECT_EQ(filter->state(), row.next);
}

// Rows: state, code, verdict, state after. 27 stands for any code other than 21-24, 0 (log lines) included.
INSTANTIATE_TEST_SUITE_P(States, FilterNotificationTable,
    ::testing::Values(NotificationCase { Filter::Idle, 21, S, Filter::Idle },
        NotificationCase { Filter::Idle, 22, S, Filter::Idle }, NotificationCase { Filter::Idle, 23, S, Filter::Idle },
        NotificationCase { Filter::Idle, 24, S, Filter::Idle }, NotificationCase { Filter::Idle, 27, S, Filter::Idle },
        NotificationCase { Filter::Idle, 0, S, Filter::Idle },
        NotificationCase { Filter::Connecting, 21, S, Filter::Connecting },
        NotificationCase { Filter::Connecting, 22, P, Filter::Connected },
        NotificationCase { Filter::Connecting, 23, P, Filter::Disconnecting },
        NotificationCase { Filter::Connecting, 24, P, Filter::Idle },
        NotificationCase { Filter::Connecting, 27, P, Filter::Connecting },
        NotificationCase { Filter::Connecting, 0, P, Filter::Connecting },
        NotificationCase { Filter::Connected, 21, P, Filter::Connecting },
        NotificationCase { Filter::Connected, 22, S, Filter::Connected },
        NotificationCase { Filter::Connected, 23, P, Filter::Disconnecting },
        NotificationCase { Filter::Connected, 24, P, Filter::Idle },
        NotificationCase { Filter::Connected, 27, P, Filter::Connected },
        NotificationCase { Filter::Disconnecting, 21, P, Filter::Connecting },
        NotificationCase { Filter::Disconnecting, 22, P, Filter::Connected },
        NotificationCase { Filter::Disconnecting, 23, S, Filter::Disconnecting },
        NotificationCase { Filter::Disconnecting, 24, P, Filter::Idle },
        NotificationCase { Filter::Disconnecting, 27, P, Filter::Disconnecting }));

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
    EXPECT_EQ(filterIn(row.state)->handleConnectToVPN("uid", "name", "", "", "profile"), row.connect);
    EXPECT_EQ(filterIn(row.state)->handleDisconnectFromVPN(), row.disconnect);
    EXPECT_EQ(filterIn(row.state)->handleVPNError(VPNNotification::ConnectionFailed, ""), row.error);
    EXPECT_EQ(filterIn(row.state)->handleVPNStatistics(10, 20), row.statistics);

    // An error never changes the state; a command that passes moves it.
    auto filter = filterIn(row.state);
    filter->handleVPNError(VPNNotification::ConnectionFailed, "");
    EXPECT_EQ(filter->state(), row.state);
    filter->handleConnectToVPN("uid", "name", "", "", "profile");
    EXPECT_EQ(filter->state(), row.connect == P ? Filter::Connecting : row.state);
}

INSTANTIATE_TEST_SUITE_P(States, FilterCallTable,
    ::testing::Values(CallCase { Filter::Idle, P, S, S, S }, CallCase { Filter::Connecting, S, P, P, S },
        CallCase { Filter::Connected, S, P, P, P }, CallCase { Filter::Disconnecting, S, S, P, S }));

} // namespace
