#pragma once

// Helpers for the tests that run other processes of the program: reading their output lines as
// they come, and a stand-in instance that holds the guard.
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>

namespace ProcessSupport {

// Runs the event loop until the condition holds; false when it still fails after the time-out.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 30000)
{
    for (int waited = 0; !condition(); waited += 10) {
        if (waited >= timeoutMs) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

// A child process whose standard output is collected line by line.
class Child
{
public:
    Child(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] {
            while (process.canReadLine()) {
                lines.append(QString::fromUtf8(process.readLine()).trimmed());
            }
        });
        process.start(program, arguments);
    }

    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.closeWriteChannel();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(5000);
            }
        }
    }

    bool waitForLine(const QString& line, int timeoutMs = 30000)
    {
        return waitFor([&] { return lines.contains(line); }, timeoutMs);
    }

    // Ends a primary the ordinary way: it releases the guard when its input closes.
    bool finish()
    {
        process.closeWriteChannel();
        return waitFor([&] { return process.state() == QProcess::NotRunning; });
    }

    QProcess process;
    QStringList lines;
};

inline QString guardHolder()
{
    return QStringLiteral(LUMATREL_GUARD_HOLDER);
}

} // namespace ProcessSupport
