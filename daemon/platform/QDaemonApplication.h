// The service's application object: runs the service in the foreground (as the systemd unit
// starts it) or, with one control switch, installs, uninstalls, starts or stops the system service.
#pragma once

#include <LumatrelBuildSettings.h>
#include <QCoreApplication>
#include <QMap>
#include <QStringList>

class QDaemonApplication : public QCoreApplication
{
    Q_OBJECT

public:
    // Where the control switches act. Tests point these at a temporary folder and a stand-in
    // systemctl, so they never touch the machine's systemd.
    struct Platform
    {
        QString unitFolder = QStringLiteral(LUMATREL_SYSTEMD_UNIT_FOLDER);
        QString systemctl = QStringLiteral(LUMATREL_SYSTEMCTL_PROGRAM);
        QString serviceName = QStringLiteral(LUMATREL_SERVICE_NAME);
        QString executable; // empty: this program's own file
    };

    static QString const installSwitch;
    static QString const uninstallSwitch;
    static QString const startSwitch;
    static QString const stopSwitch;

    QDaemonApplication(int& argc, char** argv);
    QDaemonApplication(int& argc, char** argv, Platform platform);
    ~QDaemonApplication() override;

    // Runs what the arguments ask for and returns the exit code: in service mode the event loop's
    // result (0 after SIGTERM or SIGINT), otherwise 0 when the control action succeeded.
    int exec();

    // The value of an option given as "--name=value" in service mode; empty when absent.
    QString optionValue(QString const& name) const;

signals:
    void daemonized(QStringList const& arguments);
    void started();
    void stopped();
    void installed();
    void uninstalled();

protected:
    // Accepts "--name=value" in service mode; every other unknown argument is refused, so a
    // mistyped control switch never starts a second service in the foreground.
    void acceptOption(QString const& name);

private:
    int runService(QStringList const& arguments);
    bool install();
    bool uninstall();
    bool runSystemctl(QStringList const& arguments);
    QString unitPath() const;
    QString unitName() const;

    Platform m_platform;
    QStringList m_acceptedOptions;
    QMap<QString, QString> m_optionValues;
};
