// Prints how long the notifications request takes to merge a reply into the stored list (what the
// user has seen is carried over by id, the records are built, the list is stored), received N
// against stored N for growing N. Linear work shows as a steady time per notification. The reply
// is handed to the request directly: a list this long no longer fits into the reply bound.
// Usage: lumatrel-bench-notifications [largest N, 60000 by default] [runs, 3 by default]

#include "Crypto.h"
#include "api/NetworkManager.h"
#include "api/NotificationsRequest.h"
#include "store/SettingsManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using TimePoint = NotificationModel::TimePoint;

TimePoint at(std::int64_t secondsSinceEpoch)
{
    return TimePoint(std::chrono::seconds(secondsSinceEpoch));
}

std::string uid(int index)
{
    return "notification-" + std::to_string(index);
}

// What an earlier fetch stored: every other one already seen.
std::vector<NotificationModel> storedList(int count)
{
    std::vector<NotificationModel> list;
    list.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        list.push_back(*NotificationModel::create(uid(index), index % 2 == 0, at(1714564800), at(1714550400),
            at(4102444800), "Title " + std::to_string(index), "Message",
            { NotificationActionModel("Open", "https://lumatrel.com"), NotificationActionModel("Close", "close") }));
    }
    return list;
}

// The same ids again, newest first, as a service would publish them.
QVariantMap reply(int count)
{
    QVariantList const actions { QVariantMap { { "title", "Open" }, { "action", "https://lumatrel.com" } },
        QVariantMap { { "title", "Close" }, { "action", "close" } } };
    QVariantList elements;
    elements.reserve(count);
    for (int index = count - 1; index >= 0; --index) {
        elements.append(QVariantMap { { "notification", QString::fromStdString(uid(index)) },
            { "published", "2024-05-01 08:00:00" }, { "expiration", "2100-01-01 00:00:00" },
            { "title", QStringLiteral("Title %1").arg(index) }, { "message", "Message" }, { "actions", actions } });
    }
    return QVariantMap { { "notifications", elements } };
}

double milliseconds(QElapsedTimer const& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct Figures
{
    double request;
    double storeAlone;
};

// One run on a fresh settings file: the stored list is written, then the request merges the reply.
Figures run(int count)
{
    QTemporaryDir folder;
    SettingsManager store(folder.filePath(QStringLiteral("Lumatrel.conf")));
    NetworkManager network;
    auto const stored = storedList(count);
    auto const answer = reply(count);

    QElapsedTimer timer;
    timer.start();
    store.storeNotificationListModel(stored);
    double const storeAlone = milliseconds(timer);

    NotificationsRequest request(&network, &store);
    timer.restart();
    request.onRequestSucceed(answer);
    double const whole = milliseconds(timer);

    auto const result = store.fetchNotificationListModel();
    if (!result || result->size() != stored.size() || result->back().wasShown != stored.front().wasShown) {
        std::fprintf(stderr, "the merge stored an unexpected list for N = %d\n", count);
        std::exit(1);
    }
    return { whole, storeAlone };
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    Crypto::initialize();
    int const largest = argc > 1 ? std::max(8, std::atoi(argv[1])) : 60000;
    int const runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    std::printf("notifications request: a reply of N notifications merged into N stored ones (the same ids),\n"
                "fastest of %d runs; the request reads the stored list, carries over what was seen, builds the\n"
                "records and stores the list\n",
        runs);
    std::printf("%8s %14s %12s %24s\n", "N", "request", "per item", "storing N alone (part)");
    for (int count : { largest / 8, largest / 4, largest / 2, largest }) {
        Figures best { 1e300, 1e300 };
        for (int index = 0; index < runs; ++index) {
            Figures const figures = run(count);
            best.request = std::min(best.request, figures.request);
            best.storeAlone = std::min(best.storeAlone, figures.storeAlone);
        }
        std::printf(
            "%8d %11.1f ms %9.1f us %21.1f ms\n", count, best.request, best.request * 1000.0 / count, best.storeAlone);
    }
    return 0;
}
