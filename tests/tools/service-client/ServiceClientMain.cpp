// lumatrel-service-client: connects to a running lumatreld with one profile and prints what the
// service reports. Used by scripts/run (the demo) and scripts/bench-service.
#include "Crypto.h"
#include "LoggerManager.h"
#include "ServiceClient.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// On failure, this returns empty text with *ok set to false; ok must point to a bool.
QString readFile(QString const& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Connects to a running lumatreld and prints its notifications."));
    parser.addHelpOption();
    parser.addOptions({
        { QStringLiteral("socket-suffix"), QStringLiteral("Name appended to the service socket's path."),
            QStringLiteral("suffix") },
        { QStringLiteral("profile"), QStringLiteral("OpenVPN profile file (inline blocks only)."),
            QStringLiteral("file") },
        { QStringLiteral("credentials"), QStringLiteral("File with the user name and the password on two lines."),
            QStringLiteral("file") },
        { QStringLiteral("name"), QStringLiteral("Display name of the configuration."), QStringLiteral("name"),
            QStringLiteral("Local test server") },
        { QStringLiteral("hold"), QStringLiteral("Seconds to stay connected."), QStringLiteral("seconds"),
            QStringLiteral("12") },
        { QStringLiteral("rounds"), QStringLiteral("Connect and disconnect this many times."), QStringLiteral("count"),
            QStringLiteral("1") },
        { QStringLiteral("timeout"), QStringLiteral("Give up after this many seconds."), QStringLiteral("seconds"),
            QStringLiteral("120") },
    });
    parser.process(application);

    bool ok = false;
    // Without --profile the path is empty, the file cannot be opened and the program exits with 1.
    QString const profile = readFile(parser.value(QStringLiteral("profile")), &ok);
    if (!ok) {
        std::fprintf(stderr, "cannot read the profile (--profile)\n");
        return 1;
    }
    std::optional<std::string> username;
    std::optional<std::string> password;
    if (parser.isSet(QStringLiteral("credentials"))) {
        // A file without a second line is rejected; any lines after the second are ignored.
        QStringList const lines = readFile(parser.value(QStringLiteral("credentials")), &ok).split(QLatin1Char('\n'));
        if (!ok || lines.size() < 2) {
            std::fprintf(stderr, "cannot read the credentials (--credentials)\n");
            return 1;
        }
        username = lines.at(0).toStdString();
        password = lines.at(1).toStdString();
    }

    // The client's own log lines go to a throw-away folder, and their echo on standard output is
    // silenced, so only the notifications are printed (on the original standard output).
    ServiceClient::setReportStream(fdopen(dup(STDOUT_FILENO), "w"));
    // The descriptor is opened close-on-exec and closed once dup2 has copied it onto standard
    // output.
    int const nullDevice = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(nullDevice, STDOUT_FILENO);
    close(nullDevice);
    // These run after the redirect, so anything they write to standard output goes to /dev/null.
    Crypto::initialize();
    // The temporary folder is deleted when main returns, and the client's log goes with it.
    QTemporaryDir logFolder;
    LoggerManager::fileName = QStringLiteral("lumatrel-service-client");
    LoggerManager::setFolderOverride(logFolder.path());

    // The identifier is always "local-test-server"; only the display name comes from --name.
    OpenVPNConfigurationModel configuration(QStringLiteral("local-test-server").toStdString(),
        parser.value(QStringLiteral("name")).toStdString(), profile.toStdString(), username, password);
    ServiceClient client(parser.value(QStringLiteral("socket-suffix")), configuration,
        parser.value(QStringLiteral("hold")).toInt(), qMax(1, parser.value(QStringLiteral("rounds")).toInt()));
    // finished's code becomes the process's exit code: 0, 1 or 2, or 3 from the timeout below.
    QObject::connect(&client, &ServiceClient::finished, &application, &QCoreApplication::exit);
    // The timeout counts from the start and covers all rounds. For example, 10 rounds held 12
    // seconds each already need more than the default 120 seconds.
    QTimer::singleShot(parser.value(QStringLiteral("timeout")).toInt() * 1000, &application, [] {
        std::fprintf(stderr, "no answer in time\n");
        QCoreApplication::exit(3);
    });
    return application.exec();
}
