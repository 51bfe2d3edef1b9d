#include "Daemon.h"

#include "DaemonEndpoint.h"
#include "DaemonImpl.h"
#include "LoggerManager.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <cstdio>

QString const Daemon::socketSuffixOption = QStringLiteral("--socket-suffix");

Daemon::Daemon(int& argc, char** argv)
    : QDaemonApplication(argc, argv)
{
    acceptOption(socketSuffixOption);

    QString const localeName = QLocale::system().bcp47Name();
    installTranslator(QStringLiteral("vpndaemon"), localeName);
    installTranslator(QStringLiteral("vpnlibrary"), localeName);

    connect(this, &QDaemonApplication::daemonized, this, &Daemon::daemonInitialized);
    connect(this, &QDaemonApplication::started, this, &Daemon::daemonStarted);
    connect(this, &QDaemonApplication::stopped, this, &Daemon::daemonStopped);
    connect(this, &QDaemonApplication::installed, this, &Daemon::daemonInstalled);
    connect(this, &QDaemonApplication::uninstalled, this, &Daemon::daemonUninstalled);
}

void Daemon::installTranslator(QString const& catalogue, QString const& localeName)
{
    // A locale without a catalogue of its own falls back to the plain (English) catalogue.
    auto* translator = new QTranslator(this);
    if (translator->load(QStringLiteral(":/%1_%2.qm").arg(catalogue, localeName))
        || translator->load(QStringLiteral(":/%1.qm").arg(catalogue))) {
        QCoreApplication::installTranslator(translator);
    }
}

void Daemon::daemonInitialized(QStringList /*args*/)
{
    // The suffix becomes part of a path that root listens on (and may clear), so it stays a plain word.
    QString const socketSuffix = optionValue(socketSuffixOption);
    static QRegularExpression const plainWord(QStringLiteral("^[A-Za-z0-9_-]{0,64}$"));
    if (!plainWord.match(socketSuffix).hasMatch()) {
        std::fprintf(stderr, "%s: %s takes letters, digits, '-' and '_' only\n",
            qPrintable(QFileInfo(applicationFilePath()).fileName()), qPrintable(socketSuffixOption));
        exit(1);
        return;
    }
    LoggerManager::instance()->logDaemonState(QStringLiteral("Initialized"));
    m_daemon = new DaemonImpl(socketSuffix, this);
    // A service that nobody can reach must not look healthy: a failed exit lets systemd restart it.
    auto const* endpoint = m_daemon->findChild<DaemonEndpoint*>();
    if (!endpoint || !endpoint->isListening()) {
        LoggerManager::instance()->logDaemonState(QStringLiteral("Cannot listen on the service socket"));
        exit(1);
    }
}

void Daemon::daemonStarted()
{
    LoggerManager::instance()->logDaemonState(QStringLiteral("Started"));
}

void Daemon::daemonStopped()
{
    LoggerManager::instance()->logDaemonState(QStringLiteral("Stopped"));
}

void Daemon::daemonInstalled()
{
    LoggerManager::instance()->logDaemonState(QStringLiteral("Installed"));
}

void Daemon::daemonUninstalled()
{
    LoggerManager::instance()->logDaemonState(QStringLiteral("Uninstalled"));
}
