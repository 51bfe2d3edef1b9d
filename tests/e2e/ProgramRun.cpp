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
    // Only the primary instance has the window. A second start runs short event loops of its own
    // while it hands over, and may become the primary afterwards: the scenario waits for that.
    if (!pendingScenario || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    ProgramRun::Scenario scenario = std::exchange(pendingScenario, nullptr);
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
