// The platform layer through a real process: control switches against a stand-in systemctl and a
// temporary unit folder, argument checks, and the service mode's clean end on SIGTERM and SIGINT.
#include "ProgramCopyForAnyUser.h"
#include "SignalWhileRunning.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ProbeResult
{
    // Stays -1 when the probe crashed or was killed, so a crash never passes for a normal exit
    // code.
    int exitCode = -1;
    QString output;
};

class QDaemonApplicationTest : public ::testing::Test
{
protected:
    // Each test gets a fresh layout: units/ for the unit file, bin/ with an executable that does
    // nothing, and a systemctl script that appends its arguments to systemctl.log.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("units"));
        QDir(m_folder.path()).mkpath(QStringLiteral("bin"));
        // The script's exit status is that of its last line, so it fails exactly while a file
        // named fail exists in the folder; StartAndStop uses this to make systemctl fail.
        writeFile(systemctlPath(),
            QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1/systemctl.log'\n[ ! -e '%1/fail' ]\n").arg(m_folder.path()),
            0755);
        writeFile(executablePath(), QStringLiteral("#!/bin/sh\n"), 0755);
    }

    // An ASSERT in a void helper only returns from the helper, so a failed write lets the test go
    // on and shows up as a later failure.
    static void writeFile(QString const& path, QString const& text, mode_t mode)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        // The chmod after the write sets the exact mode, e.g. 0775, which the umask could
        // otherwise narrow when the file is created.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    QString systemctlPath() const { return m_folder.filePath(QStringLiteral("systemctl")); }
    QString executablePath() const { return m_folder.filePath(QStringLiteral("bin/lumatreld")); }
    QString unitPath() const { return m_folder.filePath(QStringLiteral("units/lumatreld.service")); }

    // The log appears only on the first systemctl call, so an empty text means systemctl never
    // ran.
    QString systemctlCalls() const
    {
        QFile log(m_folder.filePath(QStringLiteral("systemctl.log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QProcessEnvironment environment(QString const& executable) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PROBE_UNIT_FOLDER"), m_folder.filePath(QStringLiteral("units")));
        environment.insert(QStringLiteral("PROBE_SYSTEMCTL"), systemctlPath());
        environment.insert(QStringLiteral("PROBE_EXECUTABLE"), executable);
        return environment;
    }

    ProbeResult run(QStringList const& arguments, QString const& executable = QString(),
        QString const& program = QStringLiteral(DAEMON_PLATFORM_PROBE))
    {
        QProcess probe;
        // An empty executable falls back to bin/lumatreld from SetUp, the one path the install
        // test expects to succeed.
        probe.setProcessEnvironment(environment(executable.isEmpty() ? executablePath() : executable));
        // Standard error goes to the test's own output, so the output compared holds only the
        // probe's reports.
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(program, arguments);
        // The 60 s bound keeps a hung probe from hanging the suite; whatever the probe printed is
        // still read afterwards.
        EXPECT_TRUE(probe.waitForFinished(60000));
        return { probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1,
            QString::fromUtf8(probe.readAllStandardOutput()) };
    }

    static bool isRoot() { return ::geteuid() == 0; }

    QTemporaryDir m_folder;
};

TEST_F(QDaemonApplicationTest, InstallWritesTheUnitAndEnablesIt)
{
    // Every control switch is refused without root, so these tests can only show their effects
    // when run as root.
    if (!isRoot()) {
        GTEST_SKIP() << "the control switches need root";
    }
    ProbeResult const result = run({ QStringLiteral("--install") });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.output.startsWith(QStringLiteral("installed\n"))) << qPrintable(result.output);
    // The exact text checks both the order, reload before enable, and that no other systemctl call
    // was made.
    EXPECT_EQ(systemctlCalls(), QStringLiteral("daemon-reload\nenable lumatreld.service\n"));

    QFile unit(unitPath());
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(unit.readAll()),
        QStringLiteral("[Unit]\n"
                       "Description=Lumatrel VPN service\n"
                       "After=network-online.target\n"
                       "Wants=network-online.target\n"
                       "\n"
                       "[Service]\n"
                       "Type=simple\n"
                       "ExecStart=%1\n"
                       "Restart=on-failure\n"
                       "KillMode=control-group\n"
                       "RuntimeDirectory=lumatreld\n"
                       "RuntimeDirectoryMode=0700\n"
                       "LogsDirectory=Lumatrel\n"
                       "LogsDirectoryMode=0700\n"
                       "UMask=0077\n"
                       "PrivateTmp=no\n"
                       "\n"
                       "[Install]\n"
                       "WantedBy=multi-user.target\n")
            .arg(executablePath()));
    // Mode 0644 and owner uid 0 are checked on the file itself, apart from its text.
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(unitPath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_EQ(status.st_uid, 0u);
    // Nothing but the unit is left in the folder: the write went through a renamed temporary file.
    EXPECT_EQ(QDir(m_folder.filePath(QStringLiteral("units"))).entryList(QDir::Files).size(), 1);
}

TEST_F(QDaemonApplicationTest, InstallRefusesAProgramOthersCanReplace)
{
    if (!isRoot()) {
        GTEST_SKIP() << "the control switches need root";
    }
    // The four executables the install must refuse: one in a folder every user can write, one its
    // group can write, one whose path holds a blank, and one that does not exist.
    QString const openFolder = m_folder.filePath(QStringLiteral("open"));
    QDir().mkpath(openFolder);
    ASSERT_EQ(::chmod(QFile::encodeName(openFolder).constData(), 0777), 0);
    writeFile(openFolder + QStringLiteral("/lumatreld"), QStringLiteral("#!/bin/sh\n"), 0755);
    writeFile(m_folder.filePath(QStringLiteral("bin/group-writable")), QStringLiteral("#!/bin/sh\n"), 0775);
    writeFile(m_folder.filePath(QStringLiteral("bin/with blank")), QStringLiteral("#!/bin/sh\n"), 0755);

    for (QString const& executable :
        { openFolder + QStringLiteral("/lumatreld"), m_folder.filePath(QStringLiteral("bin/group-writable")),
            m_folder.filePath(QStringLiteral("bin/with blank")), m_folder.filePath(QStringLiteral("bin/missing")) }) {
        SCOPED_TRACE(qPrintable(executable));
        ProbeResult const result = run({ QStringLiteral("--install") }, executable);
        // Each refusal must come before any effect: no installed signal, no unit file and no
        // systemctl call.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_FALSE(result.output.contains(QStringLiteral("installed")));
        EXPECT_FALSE(QFile::exists(unitPath()));
        EXPECT_TRUE(systemctlCalls().isEmpty());
    }
}

TEST_F(QDaemonApplicationTest, UninstallStopsDisablesAndRemovesTheUnit)
{
    if (!isRoot()) {
        GTEST_SKIP() << "the control switches need root";
    }
    // With no unit yet, uninstall fails; the install that follows sets up the state, and its log
    // is removed so only the uninstall's calls are compared.
    EXPECT_EQ(run({ QStringLiteral("--uninstall") }).exitCode, 1) << "nothing is installed yet";
    ASSERT_EQ(run({ QStringLiteral("--install") }).exitCode, 0);
    QFile::remove(m_folder.filePath(QStringLiteral("systemctl.log")));

    ProbeResult const result = run({ QStringLiteral("--uninstall") });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.output.startsWith(QStringLiteral("uninstalled\n")));
    // disable --now both stops and disables the unit in one call, and the reload comes after the
    // unit is gone.
    EXPECT_EQ(systemctlCalls(), QStringLiteral("disable --now lumatreld.service\ndaemon-reload\n"));
    EXPECT_FALSE(QFile::exists(unitPath()));
}

TEST_F(QDaemonApplicationTest, StartAndStopRunSystemctlAndReportItsFailure)
{
    if (!isRoot()) {
        GTEST_SKIP() << "the control switches need root";
    }
    struct Case
    {
        QString control;
        QString call;
        QString signal;
    };
    for (Case const& row :
        { Case { QStringLiteral("--start"), QStringLiteral("start lumatreld.service\n"), QStringLiteral("started\n") },
            Case {
                QStringLiteral("--stop"), QStringLiteral("stop lumatreld.service\n"), QStringLiteral("stopped\n") } }) {
        SCOPED_TRACE(qPrintable(row.control));
        // Both files are removed each round, so the log holds only this round's call and the first
        // run of each switch succeeds.
        QFile::remove(m_folder.filePath(QStringLiteral("systemctl.log")));
        QFile::remove(m_folder.filePath(QStringLiteral("fail")));
        ProbeResult result = run({ row.control });
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.output, row.signal + QStringLiteral("exit 0\n"));
        EXPECT_EQ(systemctlCalls(), row.call);

        // With fail present the script exits nonzero, and the probe must then print no signal and
        // exit 1.
        writeFile(m_folder.filePath(QStringLiteral("fail")), QString(), 0644);
        result = run({ row.control });
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output, QStringLiteral("exit 1\n"));
    }
}

TEST_F(QDaemonApplicationTest, ControlSwitchesNeedRoot)
{
    // setpriv is what drops the probe to another user below, so the test needs both root and that
    // program.
    if (!isRoot() || !QFile::exists(QStringLiteral("/usr/bin/setpriv"))) {
        GTEST_SKIP() << "needs root to drop to another user";
    }
    ProgramCopyForAnyUser const probe(QStringLiteral(DAEMON_PLATFORM_PROBE));
    // An empty path means there is nothing for setpriv to run, so the test stops here.
    ASSERT_FALSE(probe.path().isEmpty());
    for (QString const& control : { QStringLiteral("--install"), QStringLiteral("--uninstall"),
             QStringLiteral("--start"), QStringLiteral("--stop") }) {
        SCOPED_TRACE(qPrintable(control));
        // setpriv runs the probe as user and group 65534 with no supplementary groups, so each
        // switch is tried without root.
        ProbeResult const result = run({ QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                           QStringLiteral("--clear-groups"), probe.path(), control },
            QString(), QStringLiteral("/usr/bin/setpriv"));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output, QStringLiteral("exit 1\n"));
    }
    // Checked once after all four switches: none of them may reach systemctl.
    EXPECT_TRUE(systemctlCalls().isEmpty());
}

TEST_F(QDaemonApplicationTest, UnknownOrCombinedArgumentsAreRefused)
{
    // Near misses of a switch (extra letters, wrong case, no dashes), two switches at once, the
    // probe's option with no value and an unknown option must all end with exit 1 and no effect.
    for (QStringList const& arguments :
        QList<QStringList> { { QStringLiteral("--stopx") }, { QStringLiteral("--STOP") }, { QStringLiteral("stop") },
            { QStringLiteral("--install"), QStringLiteral("--start") }, { QStringLiteral("--probe-option") },
            { QStringLiteral("--other=1") } }) {
        SCOPED_TRACE(qPrintable(arguments.join(QLatin1Char(' '))));
        ProbeResult const result = run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output, QStringLiteral("exit 1\n"));
    }
    EXPECT_TRUE(systemctlCalls().isEmpty());
    EXPECT_FALSE(QFile::exists(unitPath()));
}

TEST_F(QDaemonApplicationTest, ServiceModeEndsCleanlyOnTerminationSignals)
{
    // The run is repeated for each signal, so SIGTERM and SIGINT must each end the service mode on
    // its own.
    for (int signalNumber : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(signalNumber);
        QProcess probe;
        probe.setProcessEnvironment(environment(executablePath()));
        probe.start(QStringLiteral(DAEMON_PLATFORM_PROBE), { QStringLiteral("--probe-option=abc") });
        // The daemonized line comes only once the service mode is running, so waiting for it keeps
        // the signal from arriving before the probe is up.
        ASSERT_TRUE(probe.waitForReadyRead(30000));
        EXPECT_EQ(QString::fromUtf8(probe.readLine()), QStringLiteral("daemonized --probe-option=abc option=abc\n"));
        ASSERT_TRUE(signalWhileRunning(probe, signalNumber));
        ASSERT_TRUE(probe.waitForFinished(30000));
        // A normal exit with code 0 and nothing but "exit 0" left shows the signal ended the event
        // loop, so the process was not killed by it.
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(probe.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(probe.readAll()), QStringLiteral("exit 0\n"));
    }
    // The service mode never touches systemctl.
    EXPECT_TRUE(systemctlCalls().isEmpty());
}

} // namespace
