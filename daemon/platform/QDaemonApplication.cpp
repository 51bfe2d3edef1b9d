/*
 * Parses the command line into either service mode or one control action, and carries that out.
 * exec() sorts each argument into a control switch or an accepted option and refuses anything
 * else. Without a switch, runService() runs the event loop until SIGTERM or SIGINT. With a switch,
 * the caller must be root, and install(), uninstall() or runSystemctl() acts through the Platform
 * paths. Each successful action emits its matching signal just before exec() returns 0.
 */
#include "QDaemonApplication.h"

#include "ServiceUnitFile.h"
#include "TerminationSignals.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

QString const QDaemonApplication::installSwitch = QStringLiteral("--install");
QString const QDaemonApplication::uninstallSwitch = QStringLiteral("--uninstall");
QString const QDaemonApplication::startSwitch = QStringLiteral("--start");
QString const QDaemonApplication::stopSwitch = QStringLiteral("--stop");

namespace {

void printError(QString const& text)
{
    QString const program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(text));
}

} // namespace

QDaemonApplication::QDaemonApplication(int& argc, char** argv)
    : QDaemonApplication(argc, argv, Platform())
{
}

QDaemonApplication::QDaemonApplication(int& argc, char** argv, Platform platform)
    : QCoreApplication(argc, argv)
    , m_platform(std::move(platform))
{
    if (m_platform.executable.isEmpty()) {
        // Resolves links, so the unit names the real file; the path is empty when the file cannot
        // be found.
        m_platform.executable = QFileInfo(applicationFilePath()).canonicalFilePath();
    }
}

QDaemonApplication::~QDaemonApplication() = default;

void QDaemonApplication::acceptOption(QString const& name)
{
    m_acceptedOptions.append(name);
}

QString QDaemonApplication::optionValue(QString const& name) const
{
    return m_optionValues.value(name);
}

int QDaemonApplication::exec()
{
    QStringList const arguments = QCoreApplication::arguments().mid(1);
    QString control;
    for (QString const& argument : arguments) {
        if (argument == installSwitch || argument == uninstallSwitch || argument == startSwitch
            || argument == stopSwitch) {
            // Only one control switch per call: "--install --start" exits with 1 before anything
            // is done.
            if (!control.isEmpty()) {
                printError(QStringLiteral("%1 and %2 cannot be combined").arg(control, argument));
                return 1;
            }
            control = argument;
            continue;
        }
        int const separator = argument.indexOf(QLatin1Char('='));
        QString const name = argument.left(separator);
        // A name must come before "=". For "--socket-suffix=test" the separator is at 15 and the
        // value is "test". "=x" (separator 0) and arguments without "=" (separator -1) are
        // refused. A repeated option keeps its last value.
        if (separator > 0 && m_acceptedOptions.contains(name)) {
            m_optionValues.insert(name, argument.mid(separator + 1));
            continue;
        }
        printError(QStringLiteral("unknown argument %1; use %2, %3, %4, %5 or no argument to run the service")
                       .arg(argument, installSwitch, uninstallSwitch, startSwitch, stopSwitch));
        return 1;
    }
    if (control.isEmpty()) {
        return runService(arguments);
    }
    // Options are still checked, but only the control action runs, and only for the effective root
    // user.
    if (::geteuid() != 0) {
        printError(QStringLiteral("%1 needs root").arg(control));
        return 1;
    }
    if (control == installSwitch) {
        if (!install()) {
            return 1;
        }
        emit installed();
    } else if (control == uninstallSwitch) {
        if (!uninstall()) {
            return 1;
        }
        emit uninstalled();
    } else if (control == startSwitch) {
        if (!runSystemctl({ QStringLiteral("start"), unitName() })) {
            return 1;
        }
        emit started();
    } else {
        if (!runSystemctl({ QStringLiteral("stop"), unitName() })) {
            return 1;
        }
        emit stopped();
    }
    return 0;
}

int QDaemonApplication::runService(QStringList const& arguments)
{
    // Ending the loop on SIGTERM (systemd's stop) and SIGINT (Ctrl-C in the foreground) lets the
    // caller destroy the service's objects, which ends a running session and its child.
    TerminationSignals terminationSignals;
    if (!terminationSignals.isActive()) {
        printError(QStringLiteral("cannot watch the termination signals"));
        return 1;
    }
    connect(&terminationSignals, &TerminationSignals::received, this, [this]() { exit(0); });
    // Queued with a zero delay, the signal is emitted once the event loop below is running, so its
    // receivers get a live loop.
    QTimer::singleShot(0, this, [this, arguments]() { emit daemonized(arguments); });
    return QCoreApplication::exec();
}

bool QDaemonApplication::install()
{
    QString reason;
    if (!ServiceUnitFile::isTrustedExecutable(m_platform.executable, &reason)) {
        printError(QStringLiteral("refusing to install: %1").arg(reason));
        return false;
    }
    if (!ServiceUnitFile::write(unitPath(), ServiceUnitFile::text(m_platform.executable), &reason)) {
        printError(QStringLiteral("cannot write %1: %2").arg(unitPath(), reason));
        return false;
    }
    // The systemctl calls run only if the unit file was written, and enable runs only if the
    // reload succeeded.
    return runSystemctl({ QStringLiteral("daemon-reload") }) && runSystemctl({ QStringLiteral("enable"), unitName() });
}

bool QDaemonApplication::uninstall()
{
    if (!QFileInfo::exists(unitPath())) {
        printError(QStringLiteral("%1 is not installed").arg(unitName()));
        return false;
    }
    // "--now" stops a running service before its unit goes away.
    if (!runSystemctl({ QStringLiteral("disable"), QStringLiteral("--now"), unitName() })) {
        return false;
    }
    if (!QFile::remove(unitPath())) {
        printError(QStringLiteral("cannot remove %1").arg(unitPath()));
        return false;
    }
    return runSystemctl({ QStringLiteral("daemon-reload") });
}

bool QDaemonApplication::runSystemctl(QStringList const& arguments)
{
    // The program by its absolute path with fixed arguments: no shell, no search path.
    QProcess systemctl;
    systemctl.setProcessChannelMode(QProcess::ForwardedChannels);
    systemctl.setInputChannelMode(QProcess::ForwardedInputChannel);
    // A program that cannot be started makes waitForFinished return false, which is reported like
    // a failed exit.
    systemctl.start(m_platform.systemctl, arguments);
    // -1 waits without a time limit; a crash or a nonzero exit code counts as failure.
    if (!systemctl.waitForFinished(-1) || systemctl.exitStatus() != QProcess::NormalExit || systemctl.exitCode() != 0) {
        printError(QStringLiteral("%1 %2 failed").arg(m_platform.systemctl, arguments.join(QLatin1Char(' '))));
        return false;
    }
    return true;
}

QString QDaemonApplication::unitName() const
{
    return m_platform.serviceName + QStringLiteral(".service");
}

QString QDaemonApplication::unitPath() const
{
    // Example: service name "x" and folder "/etc/systemd/system" give
    // "/etc/systemd/system/x.service".
    return m_platform.unitFolder + QLatin1Char('/') + unitName();
}
