// Prints how long a fresh store takes to fetch all ten stored records from a populated settings
// file, as the application does at start-up. Each first fetch derives its key (PBKDF2) and decrypts.
// Usage: lumatrel-bench-store [runs]

#include "Crypto.h"
#include "SampleRecords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Fetches each of the ten records once, in a fixed order. main calls it twice on the same store,
// so the first timing covers what a fresh store pays when it reads the file and the second covers
// repeat fetches on that store.
void fetchAll(SettingsManager& store)
{
    store.fetchProviderModel();
    store.fetchNotificationListModel();
    store.fetchVPNStatisticsModel();
    store.fetchBannerModel();
    store.fetchAccountModel();
    store.fetchReviewStateModel();
    store.fetchSettingsModel();
    store.fetchConfigurationListModel();
    store.fetchVPNRatingsListModel();
    store.fetchPlatformLinksListModel();
}

double milliseconds(QElapsedTimer const& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Takes the figures by value, so sorting leaves the caller's vector alone. The median is the
// element at size / 2; for 50 runs that is index 25, the upper of the two middle values. The
// vector must not be empty, which holds because runs is at least 1.
void printFigures(char const* what, std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    std::printf("%-44s min %8.3f ms  median %8.3f ms  max %8.3f ms\n", what, figures.front(),
        figures[figures.size() / 2], figures.back());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    Crypto::initialize();
    // std::atoi yields 0 for text that is not a number, and std::max then lifts it to 1 run.
    // Without an argument the default is 50.
    auto const runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

    QTemporaryDir folder;
    auto const path = folder.filePath(QStringLiteral("Lumatrel.conf"));
    std::vector<double> storeTimes;
    std::vector<double> fetchTimes;
    std::vector<double> cachedTimes;
    for (int run = 0; run < runs; ++run) {
        {
            // The writing store lives only in this block, so it is destroyed before the timed
            // store is opened on the same path. That way the fetch never runs on the object that
            // wrote the records.
            SettingsManager store(path);
            QElapsedTimer timer;
            timer.start();
            SampleRecords::storeAll(store);
            storeTimes.push_back(milliseconds(timer));
        }
        SettingsManager store(path);
        QElapsedTimer timer;
        timer.start();
        fetchAll(store);
        fetchTimes.push_back(milliseconds(timer));
        // restart() zeroes the clock, so the second figure holds only the repeat fetch.
        timer.restart();
        fetchAll(store);
        cachedTimes.push_back(milliseconds(timer));
    }

    // The file size is read after the loop, so it shows the file as the last run left it.
    std::printf("settings store, %d runs, file of %lld bytes\n", runs, static_cast<long long>(QFileInfo(path).size()));
    printFigures("store all ten records (encrypt + write)", storeTimes);
    printFigures("first fetch of all ten records (start-up)", fetchTimes);
    printFigures("second fetch of all ten records (cached)", cachedTimes);
    return 0;
}
