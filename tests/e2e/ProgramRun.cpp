#include "ProgramRun.h"

#include "app/ProgramEntry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>
#include <QWindow>
#include <utility>

namespace {

ProgramRun::Scenario pendingScenario;
bool pendingScenarioRan = false;

QQuickWindow* programWindow()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QStringLiteral("rootWindow")) {
            return qobject_cast<QQuickWindow*>(window);
        }
    }
    return nullptr;
}

void runPendingScenario()
{
    ProgramRun::Scenario scenario = std::exchange(pendingScenario, nullptr);
    // Only the primary instance has the window; the tray probe and a second start never get here,
    // since they never run an event loop of their own.
    if (!scenario || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    if (QTest::qWaitFor([] { return programWindow() != nullptr; }, 30000)) {
        pendingScenarioRan = true;
        scenario(programWindow());
    }
    QCoreApplication::quit();
}

// Called by every QCoreApplication constructor. The application is not fully built yet, so the
// scenario is posted to run in its event loop.
void handOverScenario()
{
    if (pendingScenario) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &runPendingScenario, Qt::QueuedConnection);
    }
}

} // namespace

void ProgramRun::installHook()
{
    qAddPreRoutine(&handOverScenario);
}

int ProgramRun::run(char const* programPath, QString const& serviceName, Scenario scenario, bool* scenarioRan)
{
    pendingScenario = std::move(scenario);
    pendingScenarioRan = false;
    QByteArray path(programPath);
    char* argv[] = { path.data(), nullptr };
    int argc = 1;
    int const exitCode = ProgramEntry::main(argc, argv, serviceName);
    pendingScenario = nullptr;
    *scenarioRan = pendingScenarioRan;
    return exitCode;
}
