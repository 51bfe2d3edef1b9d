/*
 * Checks NotificationsModule against a backend fixture. Storing or asking for the notification
 * list makes the module emit notificationAvailable for the first entry that is neither shown nor
 * expired. The signal carries the uid, title, message, action labels and action targets. Hiding an
 * entry marks it shown and offers the next one. Signing in fetches from the backend, and the first
 * fetch to end, whether it succeeds or fails, creates an hourly repeating timer. Signing out drops
 * that timer.
 */
#include "BackendFixture.h"
#include "app/modules/NotificationsModule.h"

#include <QSignalSpy>
#include <QTimer>

namespace {

// The module is built after the base SetUp, because it takes the fixture's network and settings.
// It is reset before the base TearDown, so it never outlives them.
class NotificationsModuleTest : public BackendFixture
{
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        module = std::make_unique<NotificationsModule>(network, settings.get());
    }

    void TearDown() override
    {
        module.reset();
        BackendFixture::TearDown();
    }

    // Each notification gets two actions. The third argument, 1800000000, is the retrieval time
    // that the expiry rule is judged against. The default expiration of 1900000000 lies after it,
    // so a default notification is always due.
    static NotificationModel notification(
        const std::string& uid, bool wasShown = false, long long expiration = 1900000000)
    {
        return *NotificationModel::create(uid, wasShown, at(1800000000), at(1700000000), at(expiration), "Title " + uid,
            "Message " + uid,
            { *NotificationActionModel::create("Open", "https://example.invalid/" + uid),
                *NotificationActionModel::create("Later", "close") });
    }

    // Collects the first signal argument, the uid, of every recorded emission, in emission order.
    static QStringList offeredUids(const QSignalSpy& spy)
    {
        QStringList uids;
        for (const QList<QVariant>& arguments : spy) {
            uids << arguments.at(0).toString();
        }
        return uids;
    }

    std::unique_ptr<NotificationsModule> module;
};

TEST_F(NotificationsModuleTest, OffersTheFirstNotificationNeitherShownNorHidden)
{
    QSignalSpy offered(module.get(), &NotificationsModule::notificationAvailable);
    module->doCheckForNotifications();
    // With nothing stored, asking for notifications emits nothing.
    EXPECT_EQ(offered.count(), 0);

    // Shown, expired more than a minute before retrieval, then one to offer.
    settings->storeNotificationListModel(std::vector<NotificationModel> {
        notification("shown", true), notification("expired", false, 1800000000 - 61), notification("due") });
    // Storing the list is enough to trigger an offer. Only "due" qualifies, because "shown" was
    // already shown and "expired" ended 61 s before retrieval.
    ASSERT_EQ(offeredUids(offered), QStringList({ "due" }));
    // The arguments come in this order: uid, title, message, action labels, action targets. Labels
    // and targets are parallel lists.
    const QList<QVariant>& arguments = offered.at(0);
    EXPECT_EQ(arguments.at(1).toString(), QStringLiteral("Title due"));
    EXPECT_EQ(arguments.at(2).toString(), QStringLiteral("Message due"));
    EXPECT_EQ(arguments.at(3).toStringList(), QStringList({ "Open", "Later" }));
    EXPECT_EQ(arguments.at(4).toStringList(), QStringList({ "https://example.invalid/due", "close" }));

    // Asking again, or storing the same list again, offers the same one.
    module->doCheckForNotifications();
    // Re-storing an identical list emits again, so the module does not suppress repeats.
    settings->storeNotificationListModel(settings->fetchNotificationListModel());
    // There are three emissions: the first store, the explicit check, and the re-store.
    EXPECT_EQ(offeredUids(offered), QStringList({ "due", "due", "due" }));
}

TEST_F(NotificationsModuleTest, ExpiredByExactlyAMinuteIsStillOffered)
{
    QSignalSpy offered(module.get(), &NotificationsModule::notificationAvailable);
    settings->storeNotificationListModel(
        std::vector<NotificationModel> { notification("edge", false, 1800000000 - 60) });
    // The limit is inclusive: expiring 60 s before retrieval is still offered, while 61 s, as in
    // the previous test, is not.
    EXPECT_EQ(offeredUids(offered), QStringList({ "edge" }));
}

TEST_F(NotificationsModuleTest, HidingOffersTheNextOneAtOnce)
{
    // The list is stored before the spy exists, so the initial offer of "first" is not counted.
    settings->storeNotificationListModel(
        std::vector<NotificationModel> { notification("first"), notification("second") });
    QSignalSpy offered(module.get(), &NotificationsModule::notificationAvailable);

    module->doHideNotification(QStringLiteral("first"));
    EXPECT_EQ(offeredUids(offered), QStringList({ "second" }));
    // An unknown uid rewrites the list unchanged and offers the current one again.
    module->doHideNotification(QStringLiteral("unknown"));
    EXPECT_EQ(offeredUids(offered), QStringList({ "second", "second" }));
    module->doHideNotification(QStringLiteral("second"));
    // The count stays at 2, because once every entry is shown nothing is emitted at all.
    EXPECT_EQ(offered.count(), 2);

    const auto stored = settings->fetchNotificationListModel();
    ASSERT_TRUE(stored);
    // Hidden entries stay in the stored list with wasShown set, rather than being removed, and
    // keep their order and other fields.
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_TRUE(stored->at(0).wasShown);
    EXPECT_TRUE(stored->at(1).wasShown);
    EXPECT_EQ(stored->at(1).title, "Title second");
}

TEST_F(NotificationsModuleTest, SignInFetchesAndTheFirstEndCreatesTheHourlyTimerOnce)
{
    // Scripts a 404 answer for the notifications path on the api host, so the first sign-in's
    // fetch fails.
    backend.script(
        QStringLiteral("api"), QStringLiteral("/notifications"), { StandinAccountService::body(404, QString()) });
    module->onUserLoggedIn();
    // The timer does not exist right after sign-in. It only appears once the fetch has ended.
    EXPECT_EQ(module->getUpdateTimer(), nullptr);
    // A failed fetch arms the timer too.
    ASSERT_TRUE(ProcessSupport::waitFor([&] { return module->getUpdateTimer() != nullptr; }, 30000));
    QTimer* timer = module->getUpdateTimer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(timer->isSingleShot());
    // 3600000 ms is one hour, and the timer repeats rather than firing once.
    EXPECT_EQ(timer->interval(), 3600000);

    QSignalSpy offered(module.get(), &NotificationsModule::notificationAvailable);
    // A second sign-in fetches again, and this time the answer carries a notification that gets
    // offered.
    module->onUserLoggedIn();
    ASSERT_TRUE(offered.wait(30000));
    EXPECT_EQ(offered.at(0).at(0).toString(), QStringLiteral("demo-welcome"));
    // A short wait lets any timer creation from the second fetch happen before the checks below.
    QTest::qWait(50);
    EXPECT_EQ(module->getUpdateTimer(), timer);
    // Exactly one direct QTimer child exists, so the second fetch's end reused the timer instead
    // of adding another.
    EXPECT_EQ(module->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    module->onUserLoggedOut();
    // Sign-out drops the timer at once.
    EXPECT_EQ(module->getUpdateTimer(), nullptr);
    const int fetches = backend.requests(QStringLiteral("/notifications")).size();
    module->onUserLoggedIn();
    // Signing in again sends exactly one more notifications request.
    EXPECT_TRUE(ProcessSupport::waitFor(
        [&] { return backend.requests(QStringLiteral("/notifications")).size() == fetches + 1; }, 30000));
}

} // namespace
