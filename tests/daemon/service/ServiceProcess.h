// The built lumatreld program, run in the foreground inside the testbed's client namespace with a
// suffixed socket and a private, empty /var/log and /run (tmpfs in its own mount namespace, or a
// folder of the test's own as /run), so it never writes the machine's logs or runtime folders nor
// meets an installed service.
#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

class ServiceProcess
{
public:
    // runFolder: mounted as the service's /run, so the test can look into it before and after the
    // service runs; empty for a fresh tmpfs.
    ServiceProcess(QString const& clientNamespace, QString const& socketSuffix, QString const& language,
        QString const& runFolder = QString());
    ~ServiceProcess();

    // True once the service listens on its socket.
    bool waitUntilListening();
    // Sends SIGTERM and returns the exit code (-1 when it crashed or did not end).
    int terminate();
    // Waits for the service to end on its own and returns the exit code (-1 as above).
    int waitForExit();

    qint64 pid() const { return m_process.processId(); }
    // The openvpn children of the service that are still alive.
    QList<qint64> openvpnChildren() const;
    // The service's own log files, read through its private mount namespace.
    QString logText() const;
    QString output();
    // Runs a command inside the service's mount namespace (for example to make its /run read-only).
    int runInMountNamespace(QStringList const& command) const;
    // The same for any process: the command sees what that process sees, its root folder included
    // (inside a chroot, the namespace's own root is the host's tree). The exit code, or -1.
    static int runInMountNamespaceOf(qint64 pid, QStringList const& command);

private:
    QProcess m_process;
    QString m_socketPath;
    QString m_output;
};
