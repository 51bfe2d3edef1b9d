#include "ProgramEntry.h"

#include "Application.h"
#include "Crypto.h"
#include "LoggerManager.h"
#include "LumatrelBuildSettings.h"
#include "RunGuard.h"
#include "SecondStart.h"
#include "TrayProbe.h"
#include "XdgBaseFolders.h"

#include <QCoreApplication>
#include <QSslSocket>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

bool hasArgument(int argc, char** argv, const char* argument)
{
    for (int index = 0; index < argc; ++index) {
        if (std::strcmp(argv[index], argument) == 0) {
            return true;
        }
    }
    return false;
}

// The test switches end the program before anything is initialised, created or logged.
bool hasTestSwitch(int argc, char** argv)
{
    return hasArgument(argc, argv, "--noop") || hasArgument(argc, argv, "--gtest_list_tests")
        || hasArgument(argc, argv, "--list_content");
}

void logSslSupport()
{
    LoggerManager* logger = LoggerManager::instance();
    const QString category = QStringLiteral("CLIENT");
    logger->logDebug(category, QStringLiteral("Supports SSL: %1").arg(QSslSocket::supportsSsl() ? 1 : 0));
    logger->logDebug(
        category, QStringLiteral("Supports SSL Library Version: %1").arg(QSslSocket::sslLibraryVersionString()));
    logger->logDebug(category,
        QStringLiteral("Supports SSL Library Build Version: %1").arg(QSslSocket::sslLibraryBuildVersionString()));
}

// A start that found the guard held: its exit code once it has handed over or given up, or
// nothing when the holder ended meanwhile and this start is to run as the primary instance.
std::optional<int> runAsSecondStart(RunGuard& guard, int& argc, char** argv)
{
    // Gone again before the primary's application object is made: a process has one at a time.
    QCoreApplication application(argc, argv);
    switch (SecondStart::handOver(guard, QString())) {
    case SecondStart::Outcome::HandedOver:
        return 0;
    case SecondStart::Outcome::BecamePrimary:
        return std::nullopt;
    case SecondStart::Outcome::Failed:
        break;
    }
    const QString message = QStringLiteral("Cannot hand over to the running instance: it holds the single-instance "
                                           "lock but took no request to show its window within %1 ms")
                                .arg(SecondStart::handOverTimeoutMs);
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    LoggerManager::instance()->logDebug(QStringLiteral("CLIENT"), message);
    return 1;
}

} // namespace

int ProgramEntry::main(int argc, char** argv, const QString& serviceName)
{
    if (hasTestSwitch(argc, argv)) {
        return 0;
    }
    // Before anything is sent on the command channel or read from the settings store.
    Crypto::initialize();
    // Before any folder of the user's is looked up: the tray probe's socket included.
    XdgBaseFolders::ignoreRelativePaths();
    LoggerManager::fileName = QStringLiteral(LUMATREL_CLIENT_LOG_NAME);

    if (hasArgument(argc, argv, "--test-tray-icon")) {
        return TrayProbe::reportSystemTray(argc, argv);
    }

    // Before any application object: a second start logs into the same folders as the primary,
    // and may turn into the primary itself.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setApplicationName(QStringLiteral(LUMATREL_PRODUCT_NAME));
    QCoreApplication::setOrganizationDomain(QStringLiteral(LUMATREL_WEB_DOMAIN));

    RunGuard guard(QStringLiteral(LUMATREL_CLIENT_INSTANCE_KEY));
    if (!guard.tryToRun()) {
        if (const std::optional<int> exitCode = runAsSecondStart(guard, argc, argv)) {
            return *exitCode;
        }
    }

    auto application = std::make_unique<Application>(argc, argv, serviceName);
    // Only now: the logger picks the day's file from folders that need the application object
    // and its name, and keeps that choice for the day.
    logSslSupport();
    if (!guard.errorString().isEmpty()) {
        LoggerManager::instance()->logDebug(QStringLiteral("CLIENT"),
            QStringLiteral("Running without the single-instance guard: %1").arg(guard.errorString()));
    }
    const int exitCode = application->run();
    application.reset();
    return exitCode;
}
