/*
 * Tests how NotificationsRequest merges a fetched list into the SettingsManager store. A request
 * is built while RecordClock is fixed 900 ms after requestTime, and the stored models carry
 * requestTime itself. The fixture switches TZ to a zone with a daylight-saving gap to show that
 * reply dates are read as UTC. The tests cover the merge per id, a reply with no list, failed
 * replies that leave the store untouched, and the service's default notification.
 */
#include "LumatrelBuildSettings.h"
#include "StandinRequestFixture.h"
#include "api/NotificationsRequest.h"
#include "models/RecordClock.h"
#include "store/SettingsManager.h"

#include <QSignalSpy>
#include <ctime>

using ApiTestSupport::waitFor;
using Standin = StandinAccountService;
using TimePoint = NotificationModel::TimePoint;

namespace {

// Whole seconds since the epoch as a TimePoint.
TimePoint at(std::int64_t secondsSinceEpoch)
{
    return TimePoint(std::chrono::seconds(secondsSinceEpoch));
}

// The request is made at 2024-05-01 12:00:00 UTC.
TimePoint const requestTime = at(1714564800);
TimePoint const published = at(1714550400); // 2024-05-01 08:00:00
TimePoint const expires = at(1717200000); // 2024-06-01 00:00:00

// The default actions of every expected model, matching the openCloseActions JSON.
std::vector<NotificationActionModel> const openAndClose {
    *NotificationActionModel::create("Open", "https://lumatrel.com"), *NotificationActionModel::create("Close", "close")
};

// Builds an expected model; every one carries requestTime and the message "Message".
NotificationModel notification(std::string const& uid, bool wasShown, TimePoint publishedDate, TimePoint expirationDate,
    std::string const& title = "Title", std::vector<NotificationActionModel> const& actions = openAndClose)
{
    return *NotificationModel::create(
        uid, wasShown, requestTime, publishedDate, expirationDate, title, "Message", actions);
}

class NotificationsRequestTest : public StandinRequestFixture
{
protected:
    void SetUp() override
    {
        StandinRequestFixture::SetUp();
        // Reply dates are UTC whatever the local zone: in Berlin, 2024-03-31 02:30 does not exist.
        previousZone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void TearDown() override
    {
        qputenv("TZ", previousZone);
        tzset();
        StandinRequestFixture::TearDown();
    }

    // Runs one fetch made at requestTime, answered with this JSON; gives completed or the failure text.
    QString fetch(QByteArray const& json)
    {
        // An empty json scripts nothing, so the reply the caller scripted, or the service's
        // default, answers.
        if (!json.isEmpty() && !reply("api", "/notifications", json)) {
            return QStringLiteral("not scripted");
        }
        std::unique_ptr<NotificationsRequest> request;
        {
            RecordClock::FixedNow const clock(requestTime + std::chrono::milliseconds(900));
            request = std::make_unique<NotificationsRequest>(&manager, store());
        }
        QSignalSpy completed(request.get(), &NotificationsRequest::completed);
        QSignalSpy failed(request.get(), &NotificationsRequest::failed);
        request->execute();
        if (!waitFor([&] { return completed.count() + failed.count() > 0; })) {
            return QStringLiteral("no outcome");
        }
        // The text of the first failed signal when the request did not complete.
        return completed.count() == 1 ? QStringLiteral("completed") : failed[0][0].toString();
    }

    QByteArray previousZone;
};

// A notification element with the given members; "actions" defaults to Open and Close.
QByteArray const openCloseActions
    = R"([{"title": "Open", "action": "https://lumatrel.com"}, {"title": "Close", "action": "close"}])";

} // namespace

TEST_F(NotificationsRequestTest, MergeKeepsTheFirstGoodElementPerIdAndWhatWasSeen)
{
    store()->storeNotificationListModel(std::vector<NotificationModel> {
        notification("seen", true, published, expires),
        notification("forgotten", true, published, expires),
    });

    // n1 keeps its first element. n2's first element has no title, so its second is kept. half has
    // an empty action, no-actions has none and iso uses a T separator, and none of the three is
    // kept. The numeric id 12 becomes "12", and the string element is skipped.
    auto const json = QByteArray(R"({"notifications": [
        {"notification": "n1", "published": "2024-05-01 08:00:00", "expiration": "2024-06-01 00:00:00",
         "title": "Title", "message": "Message", "actions": OC},
        {"notification": "n1", "published": "2024-05-01 08:00:00", "expiration": "2024-06-01 00:00:00",
         "title": "Second n1", "message": "Message", "actions": OC},
        {"notification": "n2", "published": "2024-05-01 08:00:00", "expiration": "2024-06-01 00:00:00",
         "message": "Message", "actions": OC},
        {"notification": "n2", "published": "2024-05-01 08:00:00", "expiration": "2024-06-01 00:00:00",
         "title": "Second n2", "message": "Message", "actions": OC},
        {"notification": "half", "published": "2024-05-01 08:00:00", "expiration": "2024-06-01 00:00:00",
         "title": "Title", "message": "Message",
         "actions": [{"title": "Open", "action": "https://lumatrel.com"}, {"title": "Close", "action": ""}]},
        {"notification": "no-actions", "published": "2024-05-01 08:00:00", "expiration": "2024-06-01 00:00:00",
         "title": "Title", "message": "Message", "actions": []},
        {"notification": "iso", "published": "2024-05-01T08:00:00", "expiration": "2024-06-01 00:00:00",
         "title": "Title", "message": "Message", "actions": OC},
        {"notification": 12, "published": "2024-03-31 02:30:00", "expiration": "2024-06-01 00:00:00",
         "title": "Title", "message": "Message", "actions": OC},
        {"notification": "expired-60", "published": "2024-05-01 08:00:00", "expiration": "2024-05-01 11:59:00",
         "title": "Title", "message": "Message", "actions": OC},
        {"notification": "expired-61", "published": "2024-05-01 08:00:00", "expiration": "2024-05-01 11:58:59",
         "title": "Title", "message": "Message", "actions": OC},
        {"notification": "seen", "published": "2024-05-01 08:00:00", "expiration": "2024-06-01 00:00:00",
         "title": "Title", "message": "Message", "actions": OC},
        "not an object"
    ]})")
                          .replace("OC", openCloseActions);
    ASSERT_EQ(fetch(json), "completed");

    auto const stored = store()->fetchNotificationListModel();
    ASSERT_TRUE(stored);
    // Order follows the reply. "seen" keeps wasShown true, while "forgotten" is dropped because
    // the reply no longer lists it.
    std::vector<NotificationModel> const expected {
        notification("n1", false, published, expires),
        notification("n2", false, published, expires, "Second n2"),
        notification("12", false, at(1711852200), expires),
        notification("expired-60", false, published, at(1714564740)),
        notification("expired-61", false, published, at(1714564739)),
        notification("seen", true, published, expires),
    };
    ASSERT_EQ(stored->size(), expected.size());
    std::vector<bool> hidden;
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(stored->at(index), expected[index]) << "element " << index << ", uid " << expected[index].uid;
        hidden.push_back(stored->at(index).hidden);
    }
    // Hidden: dismissed, or fetched more than 60 seconds after the expiry.
    EXPECT_EQ(hidden, (std::vector<bool> { false, false, false, false, true, true }));

    // A reply that no longer carries "seen" forgets it; published again later, it is new.
    ASSERT_EQ(fetch(R"({"notifications": []})"), "completed");
    // An empty list leaves no stored list at all.
    EXPECT_FALSE(store()->fetchNotificationListModel());
    ASSERT_EQ(fetch(QByteArray(R"({"notifications": [{"notification": "seen", "published": "2024-05-01 08:00:00",
        "expiration": "2024-06-01 00:00:00", "title": "Title", "message": "Message", "actions": OC}]})")
                        .replace("OC", openCloseActions)),
        "completed");
    // "seen" comes back as not yet shown, since its earlier record was dropped.
    EXPECT_EQ(store()->fetchNotificationListModel(),
        (std::vector<NotificationModel> { notification("seen", false, published, expires) }));
}

TEST_F(NotificationsRequestTest, AReplyWithoutAListEmptiesTheStore)
{
    // A reply with no "notifications" member and one whose member is a string both count as having
    // no list.
    for (auto const& json : { QByteArray("{}"), QByteArray(R"({"notifications": "n1"})") }) {
        store()->storeNotificationListModel(
            std::vector<NotificationModel> { notification("n1", true, published, expires) });
        QSignalSpy changed(store(), &SettingsManager::notificationListModelChanged);
        EXPECT_EQ(fetch(json), "completed") << json.constData();
        EXPECT_FALSE(store()->fetchNotificationListModel()) << json.constData();
        // Exactly one write to the store for each fetch.
        EXPECT_EQ(changed.count(), 1) << json.constData();
    }
}

// Not a JSON object, or a list whose reply is past the bound: nothing is stored, and the store is not
// even written.
TEST_F(NotificationsRequestTest, ATransportFailureKeepsTheStoredList)
{
    QJsonObject const good = QJsonDocument::fromJson(QByteArray(R"({"notifications": [{"notification": "new",
        "published": "2024-05-01 08:00:00", "expiration": "2024-06-01 00:00:00", "title": "Title",
        "message": "Message", "actions": OC}]})")
                                                         .replace("OC", openCloseActions))
                                 .object();
    // A body that is not JSON, and a good object padded by the bound's size so the whole reply
    // passes the bound.
    QList<QJsonObject> const replies { Standin::body(200, "not json"),
        QJsonObject { { "status", 200 }, { "json", good }, { "pad", LUMATREL_REPLY_MAX_BYTES } } };
    std::vector<NotificationModel> const kept { notification("n1", true, published, expires) };
    for (auto const& reply : replies) {
        store()->storeNotificationListModel(kept);
        QSignalSpy stores(store(), &SettingsManager::notificationListModelChanged);
        // Only one reply is scripted, so a retry would find nothing; the two arrivals checked at
        // the end confirm one attempt per fetch.
        ASSERT_TRUE(standin.script("api", "/notifications", { reply }));
        EXPECT_EQ(fetch(QByteArray()), "Cannot parse server response");
        EXPECT_EQ(store()->fetchNotificationListModel(), kept);
        EXPECT_EQ(stores.count(), 0);
    }
    EXPECT_EQ(standin.requests("/notifications").size(), 2);
}

TEST_F(NotificationsRequestTest, TheStandInsDefaultNotificationIsStoredVisible)
{
    // Made now, not at the fixed time: the default notification is published an hour ago.
    NotificationsRequest request(&manager, store());
    QSignalSpy completed(&request, &NotificationsRequest::completed);
    request.execute();
    // Waits up to 10 s for completed; failure is not watched here.
    ASSERT_TRUE(completed.wait(10000));
    auto const stored = store()->fetchNotificationListModel();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->front().uid, "demo-welcome");
    EXPECT_FALSE(stored->front().hidden);
    EXPECT_EQ(stored->front().actions.size(), 2u);
    auto const sent = standin.requests("/notifications");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(Standin::fieldNames(sent[0]),
        (QStringList { "deviceid", "language", "platform", "provider", "subplatform", "version" }));
}
