#pragma once

#include <QProcess>
#include <signal.h>

// Signals a child process while it runs; false once it has ended. An ended process has the id 0,
// and kill(0) would reach the test's whole process group: a SIGTERM would end ctest and the tests
// beside it, a SIGSTOP would stop them.
inline bool signalWhileRunning(QProcess& process, int signalNumber)
{
    if (process.state() == QProcess::NotRunning || process.processId() <= 0) {
        return false;
    }
    return ::kill(static_cast<pid_t>(process.processId()), signalNumber) == 0;
}
