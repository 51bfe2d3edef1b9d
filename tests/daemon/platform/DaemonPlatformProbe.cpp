// A program on the platform layer that reports every signal it raises on standard output. The
// test sets where the control switches act through the environment (this program only).
#include "QDaemonApplication.h"

#include <cstdio>

namespace {

// Flushes right after each line so a parent reading the pipe sees every report as it happens, not
// when the buffer fills or the process ends.
void report(QString const& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

class ProbeApplication : public QDaemonApplication
{
public:
    ProbeApplication(int& argc, char** argv, Platform const& platform)
        : QDaemonApplication(argc, argv, platform)
    {
        // The tests start the service mode with --probe-option=abc and expect the report to carry
        // option=abc, while the bare --probe-option is expected to be refused with exit 1.
        acceptOption(QStringLiteral("--probe-option"));
        connect(this, &QDaemonApplication::daemonized, this, [this](QStringList const& arguments) {
            report(QStringLiteral("daemonized %1 option=%2")
                       .arg(arguments.join(QLatin1Char(' ')), optionValue(QStringLiteral("--probe-option"))));
        });
        connect(this, &QDaemonApplication::installed, this, [] { report(QStringLiteral("installed")); });
        connect(this, &QDaemonApplication::uninstalled, this, [] { report(QStringLiteral("uninstalled")); });
        connect(this, &QDaemonApplication::started, this, [] { report(QStringLiteral("started")); });
        connect(this, &QDaemonApplication::stopped, this, [] { report(QStringLiteral("stopped")); });
    }
};

int main(int argc, char** argv)
{
    // The unit folder, the systemctl program and the executable all come from the environment, so
    // a test can point every one of them into its own temporary folder.
    QDaemonApplication::Platform platform;
    platform.unitFolder = qEnvironmentVariable("PROBE_UNIT_FOLDER");
    platform.systemctl = qEnvironmentVariable("PROBE_SYSTEMCTL");
    platform.executable = qEnvironmentVariable("PROBE_EXECUTABLE");
    ProbeApplication application(argc, argv, platform);
    int const result = application.exec();
    // Printed after the event loop ends, so a run that reports nothing else prints only this line,
    // e.g. "exit 1" for a refused switch.
    report(QStringLiteral("exit %1").arg(result));
    return result;
}
