// The built lumatreld program, run in the foreground inside the testbed's client namespace with a
// suffixed socket and a private, empty /var/log and /run (tmpfs in its own mount namespace), so it
// never writes the machine's logs or runtime folders nor meets an installed service.
#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

class ServiceProcess
{
public:
    ServiceProcess(QString const& clientNamespace, QString const& socketSuffix, QString const& language);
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

private:
    QProcess m_process;
    QString m_socketPath;
    QString m_output;
};
