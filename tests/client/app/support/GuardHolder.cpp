// Stands in for another process of the desktop program in the tests of the guard and the command
// channel: takes the guard under the given key and prints "primary" or "second". A primary stays
// until its standard input closes; with "--serve" it also serves the command socket and prints
// every command it gets, one per line.
#include "ApplicationController.h"
#include "Crypto.h"
#include "LoggerManager.h"
#include "RunGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        return 2;
    }
    LoggerManager::fileName = QStringLiteral("guard-holder");
    LoggerManager::setFolderOverride(QDir::tempPath());
    Crypto::initialize();

    RunGuard guard(arguments.at(1));
    if (!guard.tryToRun()) {
        std::printf("second\n");
        return 0;
    }
    ApplicationController* controller = nullptr;
    if (arguments.contains(QStringLiteral("--serve"))) {
        controller = new ApplicationController(QString(), &application);
        auto print = [](const char* word) {
            std::printf("%s\n", word);
            std::fflush(stdout);
        };
        QObject::connect(controller, &ApplicationController::showWindowReceived, [print] { print("show_window"); });
        QObject::connect(controller, &ApplicationController::systemTrayIconAvailableReceived,
            [print] { print("system_tray_icon_available"); });
        QObject::connect(controller, &ApplicationController::systemTrayIconUnavailableReceived,
            [print] { print("system_tray_icon_unavailable"); });
    }
    std::printf(controller && !controller->isListening() ? "primary, not listening\n" : "primary\n");
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            application.quit();
        }
    });
    return application.exec();
}
