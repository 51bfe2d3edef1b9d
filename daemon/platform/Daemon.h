// The service's application object: installs the translators and, once the service runs,
// creates the command dispatcher, whose endpoint starts listening.
#pragma once

#include "QDaemonApplication.h"

class DaemonImpl;

class Daemon : public QDaemonApplication
{
    Q_OBJECT

public:
    // "--socket-suffix=<name>" appends a name to the service socket's path, so a test service
    // listens apart from an installed one.
    static QString const socketSuffixOption;

    Daemon(int& argc, char** argv);

public slots:
    void daemonInitialized(QStringList args);
    void daemonStarted();
    void daemonStopped();
    void daemonInstalled();
    void daemonUninstalled();

private:
    void installTranslator(QString const& catalogue, QString const& localeName);

    DaemonImpl* m_daemon = nullptr;
};
