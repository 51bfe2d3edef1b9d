/*
 * Tests the events list model through Qt's item-model tester, which aborts on any inconsistent
 * change signal. Each fixture pins the time zone to UTC and resets the shared EventModel counter,
 * so uids start at 1 in every test. The rows are filled through message, error and result, and
 * they are read through the model's custom roles.
 */
#include "StoreTestSupport.h"
#include "models/RecordClock.h"
#include "store/EventsListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace StoreTestSupport;

namespace {

// Reaches indexes that the public index() refuses, to probe data() with rows out of range.
class ProbedEventsListModel : public EventsListModel
{
public:
    using EventsListModel::createIndex;
};

class EventsListModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useTimeZone("UTC");
        // The uid counter is static and shared across tests, so without this reset the expected
        // uids would depend on which tests ran before.
        EventModel::index = 0;
    }

    QVariant value(int row, int role) const { return model.data(model.index(row), role); }

    ProbedEventsListModel model;
    QAbstractItemModelTester tester { &model, QAbstractItemModelTester::FailureReportingMode::Fatal };
};

} // namespace

TEST_F(EventsListModelTest, AppendsRowsWithFlagsAndRunningUids)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.message("plain");
    model.error("failure ✗");
    model.result("state");
    ASSERT_EQ(model.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // rowsInserted carries the parent, first row and last row, so each append must insert
        // exactly one row at the end.
        EXPECT_EQ(inserted.at(row).at(1).toInt(), row);
        EXPECT_EQ(inserted.at(row).at(2).toInt(), row);
        EXPECT_EQ(value(row, EventsListModel::UidRole).toInt(), row + 1);
    }
    struct Expected
    {
        char const* title;
        bool isError;
        bool isImportant;
    } const expected[] = { { "plain", false, false }, { "failure ✗", true, false }, { "state", false, true } };
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(value(row, EventsListModel::TitleRole).toString(), QString::fromUtf8(expected[row].title));
        EXPECT_EQ(value(row, EventsListModel::IsErrorRole).toBool(), expected[row].isError);
        EXPECT_EQ(value(row, EventsListModel::IsImportantRole).toBool(), expected[row].isImportant);
    }
}

TEST_F(EventsListModelTest, ClearRemovesAllRowsAtOnceAndUidsRunOn)
{
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.clear();
    // Clearing an empty model emits no removal at all.
    EXPECT_EQ(removed.count(), 0);

    model.message("1");
    model.message("2");
    model.message("3");
    model.clear();
    ASSERT_EQ(removed.count(), 1);
    // The three rows are removed in one signal spanning 0 to 2, not one at a time.
    EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 2);
    EXPECT_EQ(model.rowCount(), 0);

    model.message("4");
    // clear leaves the counter alone, so after uids 1 to 3 the next row gets 4.
    EXPECT_EQ(value(0, EventsListModel::UidRole).toInt(), 4);
}

TEST_F(EventsListModelTest, TimeShowsHoursAndMinutes)
{
    struct Case
    {
        std::int64_t seconds;
        char const* text;
    } const cases[] = { { 1709301959, "14:05" }, { 1709283780, "09:03" } };
    for (auto const& row : cases) {
        RecordClock::FixedNow fixedNow(at(row.seconds));
        model.message("tick");
        EXPECT_EQ(value(model.rowCount() - 1, EventsListModel::TimeRole).toString(), row.text);
    }
}

TEST_F(EventsListModelTest, OutOfRangeRowsAndRolesGiveNothing)
{
    model.message("only");
    EXPECT_FALSE(model.data(model.createIndex(-1, 0), EventsListModel::TitleRole).isValid());
    EXPECT_FALSE(model.data(model.createIndex(1, 0), EventsListModel::TitleRole).isValid());
    EXPECT_FALSE(value(0, Qt::UserRole).isValid());
    // The roles run from 257 to 261, one past Qt::UserRole, so UserRole itself, the next role past
    // the last one and DisplayRole are all outside that range.
    EXPECT_FALSE(value(0, EventsListModel::IsImportantRole + 1).isValid());
    EXPECT_FALSE(value(0, Qt::DisplayRole).isValid());

    auto const roles = model.roleNames();
    EXPECT_EQ(roles.size(), 5);
    EXPECT_EQ(roles.value(257), "uid");
    EXPECT_EQ(roles.value(261), "is_important");
}
