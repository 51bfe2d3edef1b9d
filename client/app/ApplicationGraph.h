#pragma once

#include <QString>

class ModulesList;
class QObject;
class QQmlEngine;

// The desktop program's object graph below the application object, and how the interface sees it.
// The program and the window tour that photographs it build it here alike, so the tour cannot drift
// from the program's order of modules or their context names.
class ApplicationGraph
{
public:
    // Network manager, settings store, event list, VPN client core (on the service socket with
    // `serviceName` appended), the module list and the twelve modules, in registration order; each
    // a child of `owner`. Each module is registered before the next one is built.
    static ModulesList* build(QObject* owner, QString const& serviceName);

    // Sets every module as a root-context property under its name and registers the root window's
    // QML type; before the root view loads.
    static void publish(QQmlEngine& engine, ModulesList* modulesList);
};
