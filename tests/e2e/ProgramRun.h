#pragma once

#include <QString>
#include <functional>

class QQuickWindow;

// Runs the desktop program through its own entry, in this process, with a scenario that drives it
// from inside its event loop: the scenario starts once the program's loop runs, gets the program's
// window, and the program is asked to quit when the scenario returns.
class ProgramRun
{
public:
    using Scenario = std::function<void(QQuickWindow* window)>;

    // Installs the hook that hands the scenario to the program; once, before the first run.
    static void installHook();

    // The program's exit code. `scenarioRan` tells whether the scenario got the window at all (a
    // second instance, for one, would never show one).
    static int run(char const* programPath, QString const& serviceName, Scenario scenario, bool* scenarioRan);
};
