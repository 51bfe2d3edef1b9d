#pragma once

#include <QApplication>

class ModulesList;

// The primary instance's application object: it builds the whole object graph of the desktop
// program (network manager, settings store, event list, VPN client core, the module list and the
// twelve modules, all its children) and runs the QML interface until the user quits.
class Application : public QApplication
{
    Q_OBJECT

public:
    // The root view of the interface.
    static const QString rootViewUrl;

    // `serviceName` is appended to the service socket's path: empty for the program, a name of
    // their own for tests.
    Application(int& argc, char** argv, const QString& serviceName = QString());
    ~Application() override;

    // The event loop's exit code, or -1 when the root view produced no window.
    int run();

    ModulesList* getModulesList() const { return modulesList; }

private:
    ModulesList* modulesList = nullptr;
};
