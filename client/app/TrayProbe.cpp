/*
 * Starts a bare GUI application only to ask Qt whether a system tray exists, sends the matching
 * command, and exits.
 */
#include "TrayProbe.h"

#include "ApplicationController.h"

#include <QGuiApplication>
#include <QString>
#include <QSystemTrayIcon>

int TrayProbe::reportSystemTray(int& argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        ApplicationController::fireSystemTrayIconAvailable(QString());
    } else {
        ApplicationController::fireSystemTrayIconUnavailable(QString());
    }
    return 0;
}
