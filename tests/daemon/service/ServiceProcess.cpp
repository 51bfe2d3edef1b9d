/*
 * Runs the built service as a child process through a starter inside the client namespace, with a
 * chosen language, and gives the tests its merged output, its exit code, its openvpn children and
 * its log text. Output is read on demand: output() adds whatever the process has written since the
 * last call, and waitUntilListening polls it until the service reports waiting for connections and
 * its socket file exists. terminate() sends SIGTERM and waits for the exit code, while the
 * destructor kills a service that is still running. The child and log lookups go through
 * /proc/<pid>, so they find nothing once the service has ended.
 */
#include "ServiceProcess.h"

#include "SignalWhileRunning.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>

// The socket path is the fixed prefix plus the same suffix the service receives as an argument, so
// each test program watches only its own socket.
ServiceProcess::ServiceProcess(
    QString const& clientNamespace, QString const& socketSuffix, QString const& language, QString const& runFolder)
    : m_socketPath(QStringLiteral("/tmp/com.lumatrel.lumatreld") + socketSuffix)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL, LC_MESSAGES and LANGUAGE each take precedence over LANG, so they are removed for the
    // chosen language to take effect.
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LC_MESSAGES"));
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.insert(QStringLiteral("LANG"), language);
    m_process.setProcessEnvironment(environment);
    // Merged channels put standard error into output() too, where the readiness text and failure
    // messages are looked for.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The shared starter replaces itself with the service, so the process started here is the
    // service itself.
    QStringList arguments { clientNamespace, QStringLiteral(LUMATRELD_PROGRAM), socketSuffix };
    // The run folder is passed only when given; the service then gets no fourth argument.
    if (!runFolder.isEmpty()) {
        arguments.append(runFolder);
    }
    m_process.start(QStringLiteral(LUMATREL_START_SERVICE), arguments);
}

ServiceProcess::~ServiceProcess()
{
    // Only a service still running is killed, with up to 10 s to reap it.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool ServiceProcess::waitUntilListening()
{
    QDeadlineTimer deadline(20000);
    // The loop also stops once the process has ended, so a service that fails to start returns
    // false at once instead of after the full 20 s.
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(50);
        // Both the log line and the socket file are needed before clients are started.
        if (output().contains(QStringLiteral("Waiting for connections")) && QFile::exists(m_socketPath)) {
            return true;
        }
    }
    return false;
}

int ServiceProcess::terminate()
{
    // A service that has ended already (one that could not start, say) just gives its exit code.
    signalWhileRunning(m_process, SIGTERM);
    return waitForExit();
}

int ServiceProcess::waitForExit()
{
    // -1 when the service does not end within 30 s or ends by a signal, so a crash never passes
    // for exit code 0.
    if (!m_process.waitForFinished(30000) || m_process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return m_process.exitCode();
}

QList<qint64> ServiceProcess::openvpnChildren() const
{
    QList<qint64> children;
    // Linux lists children per thread in /proc/<pid>/task/<tid>/children, so every thread's file
    // is read to find them all.
    QString const taskFolder = QStringLiteral("/proc/%1/task").arg(pid());
    for (QString const& task : QDir(taskFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(QStringLiteral("%1/%2/children").arg(taskFolder, task));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (QByteArray const& child : file.readAll().split(' ')) {
            QFile name(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(child.trimmed())));
            // A child counts only when its comm name is exactly openvpn; empty fields from the
            // space-separated list are skipped.
            if (!child.trimmed().isEmpty() && name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "openvpn") {
                children.append(child.trimmed().toLongLong());
            }
        }
    }
    return children;
}

QString ServiceProcess::logText() const
{
    // Going through /proc/<pid>/root reads the service's own view of its files, and the log files
    // are joined in name order.
    QDir const folder(QStringLiteral("/proc/%1/root/var/log/Lumatrel").arg(pid()));
    QString text;
    for (QString const& name : folder.entryList({ QStringLiteral("lumatreld.*.log") }, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            text += QString::fromUtf8(file.readAll());
        }
    }
    return text;
}

int ServiceProcess::runInMountNamespace(QStringList const& command) const
{
    return runInMountNamespaceOf(pid(), command);
}

int ServiceProcess::runInMountNamespaceOf(qint64 pid, QStringList const& command)
{
    // Entering a mount namespace alone resets the root folder to the namespace's own root: --root
    // and --wd keep the target's, so inside a chroot the command addresses the chroot's tree.
    QProcess process;
    process.start(QStringLiteral("nsenter"),
        QStringList { QStringLiteral("--target"), QString::number(pid), QStringLiteral("--mount"),
            QStringLiteral("--root"), QStringLiteral("--wd") }
            + command);
    // -1 when nsenter does not finish within 30 s or ends by a signal; otherwise the command's own
    // exit code.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString ServiceProcess::output()
{
    // readAll empties the process buffer, so the text is kept in m_output and each call returns
    // everything read so far.
    m_output += QString::fromUtf8(m_process.readAll());
    return m_output;
}
