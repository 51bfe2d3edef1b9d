#include "OpenVPNTestbed.h"

#include <QProcess>

namespace {

QString runProgram(QString const& program, QStringList const& arguments, int* exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    bool const finished = process.waitForFinished(120000);
    if (exitCode) {
        *exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

OpenVPNTestbed::OpenVPNTestbed(QString const& name)
    : m_name(name)
    , m_folder(QStringLiteral("/tmp/lumatrel-testbed-%1").arg(name))
{
    int exitCode = -1;
    script({ QStringLiteral("up"), m_name, m_folder }, &exitCode);
    m_up = exitCode == 0;
}

OpenVPNTestbed::~OpenVPNTestbed()
{
    script({ QStringLiteral("down"), m_name, m_folder });
}

QString OpenVPNTestbed::script(QStringList const& arguments, int* exitCode)
{
    return runProgram(QStringLiteral(OPENVPN_TESTBED_SCRIPT), arguments, exitCode);
}

QString OpenVPNTestbed::profile(QString const& protocol) const
{
    return script({ QStringLiteral("profile"), m_folder, protocol });
}

QString OpenVPNTestbed::username() const
{
    return script({ QStringLiteral("credentials") }).section(QLatin1Char('\n'), 0, 0);
}

QString OpenVPNTestbed::password() const
{
    return script({ QStringLiteral("credentials") }).section(QLatin1Char('\n'), 1, 1);
}

QString OpenVPNTestbed::serverTunnelAddress(QString const& protocol) const
{
    return script({ QStringLiteral("server-address"), protocol }).trimmed();
}

QString OpenVPNTestbed::runInClient(QStringList const& arguments, int* exitCode) const
{
    return runProgram(QStringLiteral("nsenter"), QStringList { clientNamespaceOption() } + arguments, exitCode);
}
