/*
 * Wraps an external testbed script, which takes its subcommand as the first argument. The
 * constructor runs "up" and the destructor runs "down", both with the name and the folder. The
 * getters run other subcommands and read the script's standard output. Programs in either
 * namespace run through nsenter, with a --net option that names the namespace file under
 * /run/netns. Every run blocks until the child ends or 120 seconds pass.
 */
#include "OpenVPNTestbed.h"

#include <QFile>
#include <QProcess>

namespace {

// Standard error goes straight to this process's standard error, so only standard output is
// returned. The exit code is -1 when the program crashed or did not finish within 120 seconds.
QString runProgram(QString const& program, QStringList const& arguments, int* exitCode,
    QProcessEnvironment const& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    bool const finished = process.waitForFinished(120000);
    if (exitCode) {
        *exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

OpenVPNTestbed::OpenVPNTestbed(QString const& name, QString const& serverLines, QString const& serverSubject)
    : m_name(name)
    , m_folder(QStringLiteral("/tmp/lumatrel-testbed-%1").arg(name))
{
    // For name "a", the script gets up, a and the folder path, followed by the lines file when
    // there are server lines.
    QStringList arguments { QStringLiteral("up"), m_name, m_folder };
    // The script makes the folder itself, so the lines wait beside it.
    QString const linesFile = m_folder + QStringLiteral(".server-lines");
    if (!serverLines.isEmpty()) {
        QFile lines(linesFile);
        // If the lines cannot be written, the script never runs and m_up stays false.
        if (!lines.open(QIODevice::WriteOnly | QIODevice::Truncate) || lines.write(serverLines.toUtf8() + '\n') < 0) {
            return;
        }
        arguments << linesFile;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The subject reaches the script only through its environment, and only when one is given.
    if (!serverSubject.isEmpty()) {
        environment.insert(QStringLiteral("TESTBED_SERVER_SUBJECT"), serverSubject);
    }
    int exitCode = -1;
    script(arguments, &exitCode, environment);
    // The lines file is removed once the script has returned, whatever its exit code.
    QFile::remove(linesFile);
    // Only an exit code of 0 counts as up; a timeout or crash gives -1 and leaves the testbed
    // down.
    m_up = exitCode == 0;
}

OpenVPNTestbed::~OpenVPNTestbed()
{
    // "down" runs even when "up" failed or never ran.
    script({ QStringLiteral("down"), m_name, m_folder });
}

QString OpenVPNTestbed::script(QStringList const& arguments, int* exitCode, QProcessEnvironment const& environment)
{
    return runProgram(QStringLiteral(OPENVPN_TESTBED_SCRIPT), arguments, exitCode, environment);
}

QString OpenVPNTestbed::profile(QString const& protocol) const
{
    return script({ QStringLiteral("profile"), m_folder, protocol });
}

QString OpenVPNTestbed::username() const
{
    // The credentials output gives the user name on its first line and the password on its second.
    // Each getter runs the script again and keeps one line, which is empty when that line is
    // missing.
    return script({ QStringLiteral("credentials") }).section(QLatin1Char('\n'), 0, 0);
}

QString OpenVPNTestbed::password() const
{
    return script({ QStringLiteral("credentials") }).section(QLatin1Char('\n'), 1, 1);
}

QString OpenVPNTestbed::serverTunnelAddress(QString const& protocol) const
{
    // trimmed drops the trailing newline of the script's output.
    return script({ QStringLiteral("server-address"), protocol }).trimmed();
}

QString OpenVPNTestbed::runInClient(QStringList const& arguments, int* exitCode) const
{
    return runProgram(QStringLiteral("nsenter"), QStringList { clientNamespaceOption() } + arguments, exitCode);
}

QString OpenVPNTestbed::runInServer(QStringList const& arguments, int* exitCode) const
{
    // The server namespace is the name with "-s", next to the client's "-c".
    return runProgram(QStringLiteral("nsenter"),
        QStringList { QStringLiteral("--net=/run/netns/") + m_name + QStringLiteral("-s") } + arguments, exitCode);
}
