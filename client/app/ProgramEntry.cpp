#include "ProgramEntry.h"

#include "Application.h"
#include "ApplicationController.h"
#include "Crypto.h"
#include "LoggerManager.h"
#include "LumatrelBuildSettings.h"
#include "RunGuard.h"
#include "TrayProbe.h"

#include <QCoreApplication>
#include <QSslSocket>
#include <cstring>
#include <memory>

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

} // namespace

int ProgramEntry::main(int argc, char** argv, const QString& serviceName)
{
    if (hasTestSwitch(argc, argv)) {
        return 0;
    }
    // Before anything is sent on the command channel or read from the settings store.
    Crypto::initialize();
    LoggerManager::fileName = QStringLiteral(LUMATREL_CLIENT_LOG_NAME);

    if (hasArgument(argc, argv, "--test-tray-icon")) {
        return TrayProbe::reportSystemTray(argc, argv);
    }

    RunGuard guard(QStringLiteral(LUMATREL_CLIENT_INSTANCE_KEY));
    if (!guard.tryToRun()) {
        QCoreApplication application(argc, argv);
        ApplicationController::fireShowWindow(QString());
        return 0;
    }

    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setApplicationName(QStringLiteral(LUMATREL_PRODUCT_NAME));
    QCoreApplication::setOrganizationDomain(QStringLiteral(LUMATREL_WEB_DOMAIN));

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
