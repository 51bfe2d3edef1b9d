// Stands in for another process of the desktop program in the tests of the guard and the command
// channel: takes the guard under the given key and prints "primary" or "second". A primary stays
// until its standard input closes. With "--serve" a primary also serves the command socket and
// prints every command it gets, one per line, and a second one sends "show_window" as the program
// does. With "--start-child" a primary starts a long-lived program, as the updater is, and prints
// "child <pid>". With "--end-unread" a primary listens on the command socket and ends as soon as a
// request has arrived, without reading it: a holder that ends between taking a request and acting on
// it. Two stand for a primary that quits as the program does, closing its command server and then,
// <ms> later, ending and leaving the guard: with "--quit-on-request <ms>" it serves as the program
// does and quits on the first command, which it takes but does not answer; with "--quit-unread <ms>"
// its event loop has stopped, and a request that arrives is never read. With "--serve-unanswered" a
// primary serves as the older version of the program did: it takes each command, prints it, and
// closes the connection without an answer.
#include "Crypto.h"
#include "LoggerManager.h"
#include "MessagesStream.h"
#include "app/ApplicationController.h"
#include "app/LocalSocketAddress.h"
#include "app/RunGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSocketNotifier>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace {

void printLine(QString const& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// As the program does: the guard's holder replaces a socket that an earlier holder left behind.
bool listenReplacing(QLocalServer& server, QString const& name)
{
    QLocalServer::removeServer(name);
    return server.listen(name);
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
    auto milliseconds = [&](QString const& option) {
        int const at = arguments.indexOf(option);
        return at < 0 ? -1 : arguments.value(at + 1).toInt();
    };
    int const quitOnRequestMs = milliseconds(QStringLiteral("--quit-on-request"));
    int const quitUnreadMs = milliseconds(QStringLiteral("--quit-unread"));

    RunGuard guard(arguments.at(1));
    if (!guard.tryToRun()) {
        if (serve) {
            ApplicationController::fireShowWindow(QString());
        }
        printLine(QStringLiteral("second"));
        return 0;
    }
    ApplicationController* controller = nullptr;
    if (serve || quitOnRequestMs >= 0) {
        controller = new ApplicationController(QString(), &application);
        QObject::connect(
            controller, &ApplicationController::showWindowReceived, [] { printLine(QStringLiteral("show_window")); });
        QObject::connect(controller, &ApplicationController::systemTrayIconAvailableReceived,
            [] { printLine(QStringLiteral("system_tray_icon_available")); });
        QObject::connect(controller, &ApplicationController::systemTrayIconUnavailableReceived,
            [] { printLine(QStringLiteral("system_tray_icon_unavailable")); });
    }
    if (quitOnRequestMs >= 0) {
        QObject::connect(controller, &ApplicationController::showWindowReceived, &application, &QCoreApplication::quit,
            Qt::DirectConnection);
    }
    LocalSocketAddress address(ApplicationController::serverPath(QString()));
    QLocalServer unreadServer;
    if (arguments.contains(QStringLiteral("--end-unread"))) {
        QObject::connect(&unreadServer, &QLocalServer::newConnection, [&] {
            QLocalSocket* request = unreadServer.nextPendingConnection();
            QObject::connect(request, &QLocalSocket::readyRead, [] { _exit(0); });
        });
        if (!listenReplacing(unreadServer, address.name())) {
            return 3;
        }
    }
    if (quitUnreadMs >= 0) {
        QObject::connect(&unreadServer, &QLocalServer::newConnection, [&] {
            QLocalSocket* request = unreadServer.nextPendingConnection();
            unreadServer.close();
            request->abort();
            QThread::msleep(static_cast<unsigned long>(quitUnreadMs));
            _exit(0);
        });
        if (!listenReplacing(unreadServer, address.name())) {
            return 3;
        }
    }
    if (arguments.contains(QStringLiteral("--serve-unanswered"))) {
        QObject::connect(&unreadServer, &QLocalServer::newConnection, [&] {
            while (QLocalSocket* request = unreadServer.nextPendingConnection()) {
                auto* stream = new MessagesStream(request, &unreadServer);
                QObject::connect(stream, &MessagesStream::received, [stream](QVariantMap const& command) {
                    printLine(command.value(ApplicationController::commandTypeKey).toString());
                    stream->deleteLater();
                });
            }
        });
        if (!listenReplacing(unreadServer, address.name())) {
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
    int const exitCode = application.exec();
    if (quitOnRequestMs >= 0) {
        // As the program ends: the window with its command server first, the guard a moment later.
        delete controller;
        QThread::msleep(static_cast<unsigned long>(quitOnRequestMs));
    }
    return exitCode;
}
