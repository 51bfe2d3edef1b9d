/*
 * Builds the application at construction, reading its one option, logging the start, applying the
 * system locale and creating the object graph; run then publishes the modules to a QML engine,
 * loads the root view and brackets the event loop with the module list's start and finish calls.
 */
#include "Application.h"

#include "ApplicationGraph.h"
#include "BaseRootWindow.h"
#include "InterfaceLocale.h"
#include "LoggerManager.h"
#include "ModulesList.h"

#include <QQmlApplicationEngine>
#include <QUrl>
#include <cstring>

const QString Application::rootViewUrl = QStringLiteral("qrc:/qml/Application/View.qml");

Application::Application(int& argc, char** argv, const QString& serviceName)
    : QApplication(argc, argv)
{
    // Qt has taken its own options out of the argument list by now.
    for (int index = 0; index < argc; ++index) {
        // The match is exact, so "--tray=1" does not count, and argv[0] is checked as well.
        if (std::strcmp(argv[index], "--tray") == 0) {
            BaseRootWindow::setStartMinimized();
        }
    }

    LoggerManager::instance()->logApplicationState(QStringLiteral("Started"));

    InterfaceLocale::applySystemLocale(this);

    modulesList = ApplicationGraph::build(this, serviceName);
}

Application::~Application()
{
    // The logger may be gone by shutdown, unlike in the constructor, which assumes it exists.
    if (LoggerManager* logger = LoggerManager::instance()) {
        logger->logApplicationState(QStringLiteral("Finished"));
    }
}

int Application::run()
{
    // The engine lives only for the duration of run: modules are published and the view is loaded
    // before exec, and the finish call runs while the engine still exists.
    QQmlApplicationEngine engine;
    ApplicationGraph::publish(engine, modulesList);

    engine.load(QUrl(rootViewUrl));
    if (engine.rootObjects().isEmpty()) {
        LoggerManager::instance()->logApplicationError(
            QStringLiteral("The interface %1 could not be loaded").arg(rootViewUrl));
        // When the view fails, the modules are never told that the application started.
        return -1;
    }

    modulesList->onApplicationStarted();
    const int exitCode = exec();
    modulesList->onApplicationFinished();
    return exitCode;
}
