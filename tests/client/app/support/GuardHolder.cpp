// Stands in for another process of the desktop program in the tests of the guard and the command
// channel: takes the guard under the given key and prints "primary" or "second". A primary stays
// until its standard input closes. With "--serve" a primary also serves the command socket and
// prints every command it gets, one per line, and a second one sends "show_window" as the program
// does. With "--start-child" a primary starts a long-lived program, as the updater is, and prints
// "child <pid>". With "--end-unread" a primary listens on the command socket and ends as soon as a
// request has arrived, without reading it: a holder that ends between taking a request and acting on
// it.
#include "Crypto.h"
#include "LoggerManager.h"
#include "app/ApplicationController.h"
#include "app/LocalSocketAddress.h"
#include "app/RunGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

void printLine(QString const& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList const arguments = application.arguments();
    if (arguments.size() < 2) {
        return 2;
    }
    LoggerManager::fileName = QStringLiteral("guard-holder");
    LoggerManager::setFolderOverride(QDir::tempPath());
    Crypto::initialize();
    bool const serve = arguments.contains(QStringLiteral("--serve"));

    RunGuard guard(arguments.at(1));
    if (!guard.tryToRun()) {
        if (serve) {
            ApplicationController::fireShowWindow(QString());
        }
        printLine(QStringLiteral("second"));
        return 0;
    }
    ApplicationController* controller = nullptr;
    if (serve) {
        controller = new ApplicationController(QString(), &application);
        QObject::connect(
            controller, &ApplicationController::showWindowReceived, [] { printLine(QStringLiteral("show_window")); });
        QObject::connect(controller, &ApplicationController::systemTrayIconAvailableReceived,
            [] { printLine(QStringLiteral("system_tray_icon_available")); });
        QObject::connect(controller, &ApplicationController::systemTrayIconUnavailableReceived,
            [] { printLine(QStringLiteral("system_tray_icon_unavailable")); });
    }
    LocalSocketAddress address(ApplicationController::serverPath(QString()));
    QLocalServer unreadServer;
    if (arguments.contains(QStringLiteral("--end-unread"))) {
        QObject::connect(&unreadServer, &QLocalServer::newConnection, [&] {
            QLocalSocket* request = unreadServer.nextPendingConnection();
            QObject::connect(request, &QLocalSocket::readyRead, [] { _exit(0); });
        });
        if (!unreadServer.listen(address.name())) {
            return 3;
        }
    }
    if (arguments.contains(QStringLiteral("--start-child"))) {
        // Its output goes elsewhere, so the test's pipe closes with this process.
        QProcess process;
        process.setProgram(QStringLiteral("sleep"));
        process.setArguments({ QStringLiteral("600") });
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        qint64 child = 0;
        process.startDetached(&child);
        printLine(QStringLiteral("child %1").arg(child));
    }
    printLine(controller && !controller->isListening() ? QStringLiteral("primary, not listening")
                                                       : QStringLiteral("primary"));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            application.quit();
        }
    });
    return application.exec();
}
