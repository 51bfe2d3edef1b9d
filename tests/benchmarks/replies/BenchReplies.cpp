// Prints how long the readers of a reply take over entries that a server may repeat or vary without
// end, for growing N: the generic error list with N distinct entries, and one configuration with N
// distinct tags, read alone and then stored as the update request stores the list (encrypted, in a
// settings file in a temporary folder). Each reader keeps the first of equal entries, and no more
// than its bound of them; the time per entry shows what the rest of a list costs. The replies are
// handed to the readers directly, as the request hands them on.
// Usage: lumatrel-bench-replies [largest N, 140000 by default] [runs, 3 by default]

#include "Crypto.h"
#include "api/BaseErrorResponse.h"
#include "api/ConfigurationsListResponse.h"
#include "store/SettingsManager.h"

#include <LumatrelBuildSettings.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

QVariantMap errorsReply(int count)
{
    QVariantList errors;
    errors.reserve(count);
    for (int index = 0; index < count; ++index) {
        errors.append(QVariantMap { { "error", QStringLiteral("e%1").arg(index) }, { "message", "Refused" } });
    }
    return QVariantMap { { "errors", errors } };
}

QVariantMap taggedConfigurationReply(int count)
{
    QVariantList tags;
    tags.reserve(count);
    for (int index = 0; index < count; ++index) {
        tags.append(QVariantMap { { "text", QStringLiteral("t%1").arg(index) }, { "color", "#00ff00" } });
    }
    QVariantMap const configuration { { "configuration", "c-1" }, { "name", "Tagged" }, { "country", "nl" },
        { "protocol", "openvpn" }, { "settings", QVariantMap { { "configuration", "client\n" } } }, { "tags", tags } };
    return QVariantMap { { "configurations", QVariantList { configuration } } };
}

double fastestMilliseconds(int runs, std::function<std::size_t()> const& read, std::size_t expected)
{
    double best = 1e300;
    for (int index = 0; index < runs; ++index) {
        QElapsedTimer timer;
        timer.start();
        std::size_t const kept = read();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (kept != expected) {
            std::fprintf(stderr, "a reader kept %zu entries instead of %zu\n", kept, expected);
            std::exit(1);
        }
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    Crypto::initialize();
    QTemporaryDir folder;
    SettingsManager store(folder.filePath(QStringLiteral("Lumatrel.conf")));
    int const largest = argc > 1 ? std::max(8, std::atoi(argv[1])) : 140000;
    int const runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    std::printf("readers of repeatable entries: N distinct entries, fastest of %d runs\n", runs);
    std::printf("%8s %14s %12s %14s %12s %14s\n", "N", "error list", "per entry", "tags", "per tag", "tags stored");
    for (int count : { largest / 8, largest / 4, largest / 2, largest }) {
        QVariantMap const errors = errorsReply(count);
        QVariantMap const tagged = taggedConfigurationReply(count);
        auto const expectedErrors = static_cast<std::size_t>(std::min(count, LUMATREL_REPLY_ERRORS_MAX_COUNT));
        auto const expectedTags = static_cast<std::size_t>(std::min(count, LUMATREL_CONFIGURATION_TAGS_MAX_COUNT));
        double const errorsTime = fastestMilliseconds(
            runs, [&] { return BaseErrorResponse::parse(errors).size(); }, expectedErrors);
        double const tagsTime = fastestMilliseconds(
            runs,
            [&] {
                auto const list = ConfigurationsListResponse::parse(tagged);
                return list && list->size() == 1 ? list->front().tags.size() : 0;
            },
            expectedTags);
        double const storedTime = fastestMilliseconds(
            runs,
            [&] {
                auto const list = ConfigurationsListResponse::parse(tagged);
                store.storeConfigurationListModel(list);
                return list && list->size() == 1 ? list->front().tags.size() : 0;
            },
            expectedTags);
        std::printf("%8d %11.3f ms %9.3f us %11.3f ms %9.3f us %11.3f ms\n", count, errorsTime,
            errorsTime * 1000.0 / count, tagsTime, tagsTime * 1000.0 / count, storedTime);
    }
    return 0;
}
