// The lumatrel program as a process: the test switches, the tray probe, the second start, and
// the primary instance over the real interface (a test build of the same entry whose backend,
// service socket and log folder are the test's own).
#include "DaemonEndpoint.h"
#include "ProcessSupport.h"
#include "SignalWhileRunning.h"
#include "StandinAccountService.h"
#include "app/ApplicationController.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace ProcessSupport;

namespace {

const QString program = QStringLiteral(LUMATREL_PROGRAM);
const QString testInstance = QStringLiteral(LUMATREL_TEST_INSTANCE);
const QString instanceKey = QStringLiteral("com.lumatrel.lumatrel");

// Every file below a folder.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << it.next();
    }
    return files;
}

// A child environment without any display, its home and XDG folders in an empty folder.
QProcessEnvironment bareEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_QUICK_BACKEND" }) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("HOME"), home);
    for (const char* name : { "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR" }) {
        environment.insert(QString::fromLatin1(name), home);
    }
    return environment;
}

// For the message of a failed check: whether the process still runs or how it ended (its exit
// code, the signal that ended it, or why it never started), and what it wrote so far. Its output
// is only peeked at, so later checks still read all of it.
std::string howItStands(QProcess& process)
{
    QString story;
    if (process.state() != QProcess::NotRunning) {
        story = QStringLiteral("still running as process %1").arg(process.processId());
    } else if (process.error() == QProcess::FailedToStart) {
        story = QStringLiteral("never started: %1").arg(process.errorString());
    } else if (process.exitStatus() == QProcess::CrashExit) {
        // A process that a signal ended reports the signal as its exit code.
        story = QStringLiteral("ended by signal %1 (%2)")
                    .arg(process.exitCode())
                    .arg(QString::fromLocal8Bit(::strsignal(process.exitCode())));
    } else {
        story = QStringLiteral("ended with exit code %1").arg(process.exitCode());
    }
    const QProcess::ProcessChannel channel = process.readChannel();
    for (const QProcess::ProcessChannel read : { QProcess::StandardOutput, QProcess::StandardError }) {
        process.setReadChannel(read);
        const QByteArray output = process.peek(process.bytesAvailable());
        if (!output.isEmpty()) {
            story += (read == QProcess::StandardOutput ? QStringLiteral("; its output:\n")
                                                       : QStringLiteral("; its standard error:\n"))
                + QString::fromLocal8Bit(output);
        }
    }
    process.setReadChannel(channel);
    return story.toStdString();
}

struct ProcessRun
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray output;
    std::string ending;
};

ProcessRun run(const QString& executable, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(executable, arguments);
    ProcessRun result;
    if (process.waitForFinished(60000)) {
        result.exitCode = process.exitCode();
        result.status = process.exitStatus();
    } else {
        process.kill();
        process.waitForFinished();
    }
    result.ending = howItStands(process);
    result.output = process.readAllStandardOutput() + process.readAllStandardError();
    return result;
}

TEST(ProgramTest, TestSwitchesEndAtOnceWithoutDisplayOrFiles)
{
    const QList<QStringList> rows = {
        { "--noop" },
        { "--gtest_list_tests" },
        { "--list_content" },
        { "--test-tray-icon", "--noop" },
        { "--tray", "--list_content", "--anything" },
    };
    for (const QStringList& arguments : rows) {
        SCOPED_TRACE(qPrintable(arguments.join(QLatin1Char(' '))));
        QTemporaryDir home;
        const ProcessRun result = run(program, arguments, bareEnvironment(home.path()));
        EXPECT_EQ(result.status, QProcess::NormalExit) << result.ending;
        EXPECT_EQ(result.exitCode, 0) << result.ending;
        EXPECT_EQ(result.output, QByteArray());
        EXPECT_EQ(filesBelow(home.path()), QStringList());
    }
}

TEST(ProgramTest, TestSwitchAsTheProgramNameCounts)
{
    QTemporaryDir home;
    const ProcessRun result = run(QStringLiteral("/bin/bash"),
        { QStringLiteral("-c"), QStringLiteral("exec -a --noop \"$0\""), program }, bareEnvironment(home.path()));
    EXPECT_EQ(result.exitCode, 0) << result.ending;
    EXPECT_EQ(result.output, QByteArray());
    EXPECT_EQ(filesBelow(home.path()), QStringList());
}

TEST(ProgramTest, TrayProbeReportsOverTheCommandSocketWithoutTakingTheGuard)
{
    // A stand-in primary holds the program's guard and serves the command socket.
    Child primary(guardHolder(), { instanceKey, QStringLiteral("--serve") });
    ASSERT_TRUE(primary.waitForLine(QStringLiteral("primary"))) << howItStands(primary.process);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const ProcessRun result = run(program, { QStringLiteral("--test-tray-icon") }, environment);
    EXPECT_EQ(result.exitCode, 0) << result.ending;
    EXPECT_TRUE(primary.waitForLine(QStringLiteral("system_tray_icon_unavailable")));
    EXPECT_FALSE(primary.lines.contains(QStringLiteral("show_window")));
}

// A display of its own with the stand-in system tray owning the tray selection.
class DisplayWithTray
{
public:
    DisplayWithTray()
    {
        const QString tray = QStringLiteral(LUMATREL_FAKE_TRAY);
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() || !QFile::exists(tray)) {
            return;
        }
        server.start(QStringLiteral("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("640x480x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
        if (!waitFor([&] { return server.canReadLine(); })) {
            return;
        }
        display = QStringLiteral(":") + QString::fromLatin1(server.readLine()).trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        trayProcess = std::make_unique<Child>(tray, QStringList(), environment);
        if (!trayProcess->waitForLine(QStringLiteral("READY"))) {
            display.clear();
        }
    }

    ~DisplayWithTray()
    {
        trayProcess.reset();
        server.kill();
        server.waitForFinished(5000);
    }

    QProcess server;
    std::unique_ptr<Child> trayProcess;
    QString display;
};

TEST(ProgramTest, TrayProbeReportsATrayThatExists)
{
    DisplayWithTray desktop;
    if (desktop.display.isEmpty()) {
        GTEST_SKIP() << "no Xvfb or stand-in tray";
    }
    Child primary(guardHolder(), { instanceKey, QStringLiteral("--serve") });
    ASSERT_TRUE(primary.waitForLine(QStringLiteral("primary"))) << howItStands(primary.process);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), desktop.display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const ProcessRun result = run(program, { QStringLiteral("--test-tray-icon") }, environment);
    EXPECT_EQ(result.exitCode, 0) << result.ending;
    EXPECT_TRUE(primary.waitForLine(QStringLiteral("system_tray_icon_available")));
}

TEST(ProgramTest, TrayProbeWithNobodyListeningStillEndsWithZero)
{
    QTemporaryDir home;
    QProcessEnvironment environment = bareEnvironment(home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const ProcessRun result = run(program, { QStringLiteral("--test-tray-icon") }, environment);
    EXPECT_EQ(result.exitCode, 0) << result.ending;
}

TEST(ProgramTest, SecondStartRaisesTheFirstAndEndsWithZero)
{
    Child primary(guardHolder(), { instanceKey, QStringLiteral("--serve") });
    ASSERT_TRUE(primary.waitForLine(QStringLiteral("primary"))) << howItStands(primary.process);

    // No display is needed for it: it never builds the interface.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const QStringList& arguments : { QStringList(), QStringList({ QStringLiteral("--tray") }) }) {
        const ProcessRun result = run(program, arguments, environment);
        EXPECT_EQ(result.status, QProcess::NormalExit) << result.ending;
        EXPECT_EQ(result.exitCode, 0) << result.ending;
    }
    EXPECT_TRUE(waitFor([&] { return primary.lines.count(QStringLiteral("show_window")) == 2; }))
        << howItStands(primary.process);
}

// The primary instance as a process, with the interface on the offscreen platform.
class PrimaryInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.isRunning());
        service = std::make_unique<DaemonEndpoint>(serviceName);
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        environment.insert(QStringLiteral("LUMATREL_TEST_API_BASE"), backend.apiBase);
        environment.insert(QStringLiteral("LUMATREL_TEST_SERVICE_BASE"), backend.serviceBase);
        environment.insert(QStringLiteral("LUMATREL_TEST_SERVICE_NAME"), serviceName);
        environment.insert(QStringLiteral("LUMATREL_TEST_LOG_FOLDER"), logs.path());
        logFolder = logs.path();
    }

    std::unique_ptr<QProcess> startInstance(const QString& workingFolder = QString())
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(workingFolder);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(testInstance, QStringList());
        return process;
    }

    QStringList logLines() const
    {
        QStringList lines;
        for (const QString& file : filesBelow(logFolder)) {
            QFile log(file);
            if (log.open(QIODevice::ReadOnly)) {
                lines += QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            }
        }
        return lines;
    }

    int countLines(const QString& ending) const
    {
        const QStringList lines = logLines();
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const QString& line) { return line.endsWith(ending); }));
    }

    // The lines of the log that contain `part`, without their time.
    QStringList linesContaining(const QString& part) const
    {
        QStringList found;
        for (const QString& line : logLines()) {
            if (line.contains(part)) {
                found << line.section(QLatin1Char(' '), 1);
            }
        }
        return found;
    }

    // Waits for the process to end, or sees that it already has.
    static bool hasEnded(QProcess& process)
    {
        return process.state() == QProcess::NotRunning || process.waitForFinished(30000);
    }

    // Waits until the log shows what `condition` looks for. An instance that ends meanwhile will
    // never write it: the wait stops there.
    bool waitForLog(const std::function<bool()>& condition, QProcess& instance, int timeoutMs = 90000) const
    {
        waitFor([&] { return condition() || instance.state() == QProcess::NotRunning; }, timeoutMs);
        return condition();
    }

    // For the message of a failed check: how each named instance stands or ended, and the log.
    std::string report(std::initializer_list<std::pair<const char*, QProcess*>> instances) const
    {
        std::string text;
        for (const auto& [name, process] : instances) {
            text += std::string(name) + ": " + howItStands(*process) + "\n";
        }
        return text + "the log:\n" + logLines().join(QLatin1Char('\n')).toStdString();
    }

    // The second start handed its request over to the first and ended with 0; the first, the only
    // one started, shows its window.
    void expectHandedOver(QProcess& first, QProcess& second) const
    {
        const auto both = [&] { return report({ { "first", &first }, { "second", &second } }); };
        EXPECT_TRUE(hasEnded(second)) << both();
        EXPECT_EQ(second.exitCode(), 0) << both();
        EXPECT_TRUE(waitFor([&] { return countLines(QStringLiteral("[CLIENT] Command received: show_window")) == 1; }))
            << both();
        EXPECT_EQ(countLines(QStringLiteral("[APP] Started")), 1) << both();
    }

    // Runs one more start of the program until it ends by itself; true when it did, without a crash.
    bool runToItsEnd(QProcess& start) const
    {
        start.setProcessEnvironment(environment);
        start.start(testInstance, QStringList());
        return start.waitForFinished(60000) && start.exitStatus() == QProcess::NormalExit;
    }

    static void kill9(QProcess& process)
    {
        if (signalWhileRunning(process, SIGKILL)) {
            process.waitForFinished(10000);
        }
    }

    // Gives the instances a home, XDG folders and temporary folder of this test's own, each for
    // its owner alone; returns the root that holds them.
    QString usePrivateFolders()
    {
        for (const char* name :
            { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "TMPDIR" }) {
            const QString folder = QDir(folders.path()).filePath(QString::fromLatin1(name).toLower());
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            environment.insert(QString::fromLatin1(name), folder);
        }
        return folders.path();
    }

    // The program's file in the runtime folder the instances are given.
    QString runtimeFile(const QString& name) const
    {
        return QDir(environment.value(QStringLiteral("XDG_RUNTIME_DIR"))).filePath(name);
    }

    // True once process `pid` holds the exclusive flock on the file at `path`. Read from the
    // kernel's table of locks: a probe with a lock of its own could turn that very start into a
    // second one.
    static bool holdsLock(qint64 pid, const QString& path)
    {
        struct stat file = {};
        QFile locks(QStringLiteral("/proc/locks"));
        if (::stat(QFile::encodeName(path).constData(), &file) != 0 || !locks.open(QIODevice::ReadOnly)) {
            return false;
        }
        const QByteArray holder = QByteArray::number(pid);
        const QByteArray inode = ':' + QByteArray::number(static_cast<qulonglong>(file.st_ino));
        for (const QByteArray& line : locks.readAll().split('\n')) {
            // "1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF"
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 6 && fields.at(1) == "FLOCK" && fields.at(3) == "WRITE" && fields.at(4) == holder
                && fields.at(5).endsWith(inode)) {
                return true;
            }
        }
        return false;
    }

    const QString serviceName = QStringLiteral(".program-test-%1").arg(getpid());
    QTemporaryDir folders;
    StandinAccountService backend;
    std::unique_ptr<DaemonEndpoint> service;
    QTemporaryDir logs;
    QString logFolder;
    QProcessEnvironment environment;
};

TEST_F(PrimaryInstanceTest, SecondStartRaisesTheRunningInstanceAndAKilledOneIsReplaced)
{
    const QString listening
        = QStringLiteral("[CLIENT] Listening for commands on ") + ApplicationController::serverPath(QString());
    const QString raised = QStringLiteral("[CLIENT] Command received: show_window");

    auto first = startInstance();
    ASSERT_TRUE(waitForLog([&] { return countLines(listening) == 1; }, *first)) << report({ { "first", first.get() } });
    EXPECT_EQ(countLines(QStringLiteral("[APP] Started")), 1);
    // The log names servers and addresses: for the user alone.
    for (const QString& file : filesBelow(logs.path())) {
        struct stat status = {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u) << file.toStdString();
    }

    const ProcessRun raising = run(program, {}, environment);
    EXPECT_EQ(raising.exitCode, 0) << raising.ending;
    EXPECT_TRUE(waitFor([&] { return countLines(raised) == 1; })) << report({ { "first", first.get() } });
    EXPECT_EQ(first->state(), QProcess::Running) << report({ { "first", first.get() } });

    // Killed without a chance to release its guard: the next start is the primary one.
    kill9(*first);
    auto second = startInstance();
    ASSERT_TRUE(waitForLog([&] { return countLines(listening) == 2; }, *second))
        << report({ { "first", first.get() }, { "second", second.get() } });
    EXPECT_EQ(countLines(QStringLiteral("[APP] Started")), 2);
    const ProcessRun raisingAgain = run(program, {}, environment);
    EXPECT_EQ(raisingAgain.exitCode, 0) << raisingAgain.ending;
    EXPECT_TRUE(waitFor([&] { return countLines(raised) == 2; })) << report({ { "second", second.get() } });
    EXPECT_EQ(second->state(), QProcess::Running) << report({ { "second", second.get() } });
    kill9(*second);
}

// The first start holds the guard but does not listen yet (it is stopped right after taking the
// lock): the second keeps trying instead of giving up, and is handed over once the first listens.
TEST_F(PrimaryInstanceTest, SecondStartWhileTheFirstIsStillStartingIsHandedOver)
{
    if (!QFile::exists(QStringLiteral("/proc/locks"))) {
        GTEST_SKIP() << "no /proc to see when the first start holds the lock";
    }
    usePrivateFolders();
    const QString lock = runtimeFile(instanceKey + QStringLiteral(".lock"));
    const QString socket = runtimeFile(instanceKey);
    std::unique_ptr<QProcess> first;
    // Stopped a moment after the lock, the first may still have gone on to listen: then it is
    // started again.
    for (int round = 0; round < 10 && !first; ++round) {
        first = startInstance();
        ASSERT_TRUE(first->waitForStarted()) << report({ { "first", first.get() } });
        const qint64 pid = first->processId();
        QElapsedTimer elapsed;
        elapsed.start();
        while (!holdsLock(pid, lock) && elapsed.elapsed() < 90000 && first->state() == QProcess::Running) {
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(first->state(), QProcess::Running) << report({ { "first", first.get() } });
        ASSERT_TRUE(signalWhileRunning(*first, SIGSTOP)) << report({ { "first", first.get() } });
        ASSERT_TRUE(holdsLock(pid, lock)) << report({ { "first", first.get() } });
        if (QFileInfo::exists(socket)) {
            signalWhileRunning(*first, SIGCONT);
            kill9(*first);
            first.reset();
            QFile::remove(socket);
            for (const QString& file : filesBelow(logFolder)) {
                QFile::remove(file);
            }
        }
    }
    ASSERT_TRUE(first) << "the first start listened before it could be stopped, every time";

    auto second = startInstance();
    EXPECT_FALSE(second->waitForFinished(500)) << "the second start gave up while the first was starting\n"
                                               << report({ { "second", second.get() } });
    signalWhileRunning(*first, SIGCONT);
    const auto both = [&] { return report({ { "first", first.get() }, { "second", second.get() } }); };
    ASSERT_TRUE(hasEnded(*second)) << both();
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit) << both();
    EXPECT_EQ(second->exitCode(), 0) << both();
    EXPECT_TRUE(waitFor([&] { return countLines(QStringLiteral("[CLIENT] Command received: show_window")) == 1; }))
        << both();
    EXPECT_EQ(countLines(QStringLiteral("[APP] Started")), 1) << both();
    EXPECT_EQ(first->state(), QProcess::Running) << both();
    kill9(*first);
}

// The first start listens but does not answer for longer than one delivery may take (its window
// is still being built; here it is stopped): the second start's request waits for it and is taken
// once, not sent again.
TEST_F(PrimaryInstanceTest, SecondStartWaitsForAFirstThatListensButDoesNotAnswerYet)
{
    usePrivateFolders();
    const QString raised = QStringLiteral("[CLIENT] Command received: show_window");
    auto first = startInstance();
    const QString listening = QStringLiteral("[CLIENT] Listening for commands on ") + runtimeFile(instanceKey);
    ASSERT_TRUE(waitForLog([&] { return countLines(listening) == 1; }, *first)) << report({ { "first", first.get() } });
    ASSERT_TRUE(signalWhileRunning(*first, SIGSTOP)) << report({ { "first", first.get() } });

    auto second = startInstance();
    const auto both = [&] { return report({ { "first", first.get() }, { "second", second.get() } }); };
    EXPECT_FALSE(second->waitForFinished(ApplicationController::deliveryTimeoutMs + 500)) << both();
    signalWhileRunning(*first, SIGCONT);
    ASSERT_TRUE(hasEnded(*second)) << both();
    EXPECT_EQ(second->exitCode(), 0) << both();

    // A later request is taken after every earlier one: by then a repeated one would show.
    auto third = startInstance();
    const auto all = [&] {
        return report({ { "first", first.get() }, { "second", second.get() }, { "third", third.get() } });
    };
    ASSERT_TRUE(hasEnded(*third)) << all();
    EXPECT_EQ(third->exitCode(), 0) << all();
    EXPECT_TRUE(waitFor([&] { return countLines(raised) >= 2; })) << all();
    EXPECT_EQ(countLines(raised), 2) << all();
    kill9(*first);
}

// A holder of the guard that never listens: the start gives up after its bounded wait, says so on
// standard error and in the log, and ends with an error.
TEST_F(PrimaryInstanceTest, SecondStartThatCannotHandOverSaysSoAndFails)
{
    usePrivateFolders();
    Child holder(guardHolder(), { instanceKey }, environment);
    ASSERT_TRUE(holder.waitForLine(QStringLiteral("primary"))) << howItStands(holder.process);

    QProcess second;
    ASSERT_TRUE(runToItsEnd(second)) << report({ { "second", &second } });
    EXPECT_NE(second.exitCode(), 0) << report({ { "second", &second } });
    const QString errors = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("Cannot hand over to the running instance"))) << errors.toStdString();
    EXPECT_EQ(countLines(QStringLiteral("[APP] Started")), 0);
    const QStringList lines = logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains(QStringLiteral("[CLIENT] Cannot hand over to the running instance"));
    })) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(holder.process.state(), QProcess::Running) << howItStands(holder.process);
}

// The holder ends while the start is still trying to reach it: the start takes the guard and runs
// as the primary instance, which the next start then reaches.
TEST_F(PrimaryInstanceTest, SecondStartBecomesPrimaryWhenTheHolderEndsMeanwhile)
{
    usePrivateFolders();
    auto holder = std::make_unique<Child>(guardHolder(), QStringList { instanceKey }, environment);
    ASSERT_TRUE(holder->waitForLine(QStringLiteral("primary"))) << howItStands(holder->process);

    auto start = startInstance();
    EXPECT_FALSE(start->waitForFinished(500)) << report({ { "start", start.get() } });
    ASSERT_TRUE(holder->finish()) << howItStands(holder->process);
    const QString listening = QStringLiteral("[CLIENT] Listening for commands on ") + runtimeFile(instanceKey);
    ASSERT_TRUE(waitForLog([&] { return countLines(listening) == 1; }, *start)) << report({ { "start", start.get() } });
    EXPECT_EQ(countLines(QStringLiteral("[APP] Started")), 1);

    QProcess next;
    next.setProcessEnvironment(environment);
    next.start(testInstance, QStringList());
    const auto both = [&] { return report({ { "start", start.get() }, { "next", &next } }); };
    ASSERT_TRUE(next.waitForFinished(30000)) << both();
    EXPECT_EQ(next.exitCode(), 0) << both();
    EXPECT_TRUE(waitFor([&] { return countLines(QStringLiteral("[CLIENT] Command received: show_window")) == 1; }))
        << both();
    EXPECT_EQ(start->state(), QProcess::Running) << both();
    kill9(*start);
}

// The holder takes the request, or has it waiting, and ends instead of acting on it: it dies at
// once, or it quits as the program does, closing its command server and leaving the guard a moment
// later. Nobody will show a window, and the guard is free again: the start runs as the primary
// instance.
TEST_F(PrimaryInstanceTest, SecondStartBecomesPrimaryWhenTheHolderEndsInsteadOfActing)
{
    struct Row
    {
        const char* title;
        QStringList options;
    };
    const Row rows[] = {
        { "ends as soon as the request arrives, unread", { QStringLiteral("--end-unread") } },
        { "quits after taking the request, leaving the guard 50 ms later",
            { QStringLiteral("--quit-on-request"), QStringLiteral("50") } },
        { "quits after taking the request, leaving the guard 1 s later",
            { QStringLiteral("--quit-on-request"), QStringLiteral("1000") } },
        { "has quit with the request unread, leaving the guard 50 ms later",
            { QStringLiteral("--quit-unread"), QStringLiteral("50") } },
        { "has quit with the request unread, leaving the guard 1 s later",
            { QStringLiteral("--quit-unread"), QStringLiteral("1000") } },
    };
    usePrivateFolders();
    const QString listening = QStringLiteral("[CLIENT] Listening for commands on ") + runtimeFile(instanceKey);
    int started = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        auto holder = std::make_unique<Child>(guardHolder(), QStringList { instanceKey } + row.options, environment);
        ASSERT_TRUE(holder->waitForLine(QStringLiteral("primary"))) << howItStands(holder->process);

        auto start = startInstance();
        ++started;
        ASSERT_TRUE(waitForLog([&] { return countLines(listening) == started; }, *start))
            << report({ { "start", start.get() } }) << howItStands(holder->process);
        EXPECT_EQ(countLines(QStringLiteral("[APP] Started")), started);
        EXPECT_TRUE(waitFor([&] { return holder->process.state() == QProcess::NotRunning; }))
            << howItStands(holder->process);
        kill9(*start);
    }
}

// An instance of the older version takes the request and closes the connection without an answer:
// it raises its window once, and the start, which cannot tell it from one that is quitting, watches
// the guard until its time is up and then ends as handed over.
TEST_F(PrimaryInstanceTest, SecondStartHandsOverToAnOlderVersionThatDoesNotAnswer)
{
    usePrivateFolders();
    Child holder(guardHolder(), { instanceKey, QStringLiteral("--serve-unanswered") }, environment);
    ASSERT_TRUE(holder.waitForLine(QStringLiteral("primary"))) << howItStands(holder.process);

    QProcess second;
    ASSERT_TRUE(runToItsEnd(second)) << report({ { "second", &second } });
    EXPECT_EQ(second.exitCode(), 0) << report({ { "second", &second } });
    EXPECT_EQ(countLines(QStringLiteral("[APP] Started")), 0);
    // It printed every request before it closed the connection, so all of them are in its output.
    EXPECT_TRUE(holder.waitForLine(QStringLiteral("show_window"))) << howItStands(holder.process);
    EXPECT_EQ(holder.lines.count(QStringLiteral("show_window")), 1) << holder.lines.join('\n').toStdString();
    EXPECT_EQ(holder.process.state(), QProcess::Running) << howItStands(holder.process);
}

// A runtime folder that is not this user's alone (as after su) counts as none: the program meets
// in the private folder of its application data, not in a stand-in under the temporary folder, so
// two starts with different temporary folders still find each other. The session's folder is
// left as it is.
TEST_F(PrimaryInstanceTest, UnusableRuntimeFolderCountsAsNone)
{
    struct Row
    {
        const char* title;
        mode_t mode;
        bool anotherOwner;
    };
    const Row rows[] = {
        { "open to everyone", 0755, false },
        { "open to the group", 0770, false },
        { "another user's", 0700, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        if (row.anotherOwner && ::geteuid() != 0) {
            continue; // only root can give a folder away
        }
        QTemporaryDir root;
        QTemporaryDir rowLogs;
        environment.insert(QStringLiteral("LUMATREL_TEST_LOG_FOLDER"), rowLogs.path());
        logFolder = rowLogs.path();
        for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" }) {
            const QString folder = QDir(root.path()).filePath(QString::fromLatin1(name).toLower());
            ASSERT_TRUE(QDir().mkpath(folder));
            environment.insert(QString::fromLatin1(name), folder);
        }
        const QByteArray session = QFile::encodeName(QDir(root.path()).filePath(QStringLiteral("session")));
        ASSERT_EQ(::mkdir(session.constData(), 0700), 0);
        ASSERT_EQ(::chmod(session.constData(), row.mode), 0);
        if (row.anotherOwner) {
            ASSERT_EQ(::chown(session.constData(), 65534, 65534), 0);
        }
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QFile::decodeName(session));
        const QString privateSocket
            = QDir(root.path()).filePath(QStringLiteral("xdg_data_home/Lumatrel/runtime/")) + instanceKey;

        QTemporaryDir firstTemporary;
        environment.insert(QStringLiteral("TMPDIR"), firstTemporary.path());
        auto first = startInstance();
        ASSERT_TRUE(waitForLog([&] { return !linesContaining(QStringLiteral("for commands")).isEmpty(); }, *first))
            << report({ { "first", first.get() } });
        ASSERT_EQ(linesContaining(QStringLiteral("for commands")).join(QLatin1Char('\n')).toStdString(),
            (QStringLiteral("[CLIENT] Listening for commands on ") + privateSocket).toStdString());

        QTemporaryDir secondTemporary;
        environment.insert(QStringLiteral("TMPDIR"), secondTemporary.path());
        auto second = startInstance();
        expectHandedOver(*first, *second);

        struct stat status = {};
        ASSERT_EQ(::stat(session.constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, row.mode);
        kill9(*first);
        kill9(*second);
    }
}

// A relative path in an XDG variable names no base folder: it is ignored, so two starts from two
// folders meet at the defaults below HOME instead of taking a lock each below their own folder.
TEST_F(PrimaryInstanceTest, RelativeBaseFoldersAreIgnored)
{
    const QString home = QDir(usePrivateFolders()).filePath(QStringLiteral("home"));
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
        environment.insert(QString::fromLatin1(name), QStringLiteral("relative/") + QString::fromLatin1(name));
    }
    const QString privateSocket = QDir(home).filePath(QStringLiteral(".local/share/Lumatrel/runtime/")) + instanceKey;
    QTemporaryDir firstFolder;
    QTemporaryDir secondFolder;

    auto first = startInstance(firstFolder.path());
    ASSERT_TRUE(waitForLog([&] { return !linesContaining(QStringLiteral("for commands")).isEmpty(); }, *first))
        << report({ { "first", first.get() } });
    EXPECT_EQ(linesContaining(QStringLiteral("for commands")).join(QLatin1Char('\n')).toStdString(),
        (QStringLiteral("[CLIENT] Listening for commands on ") + privateSocket).toStdString());

    auto second = startInstance(secondFolder.path());
    expectHandedOver(*first, *second);
    for (const QTemporaryDir* folder : { &firstFolder, &secondFolder }) {
        EXPECT_TRUE(QDir(folder->path()).isEmpty()) << folder->path().toStdString();
    }
    kill9(*first);
    kill9(*second);
}

// Without a runtime folder, a deep home folder puts the command socket's path beyond what a local
// socket's address holds; the instances still meet there, and the tray probe reaches its primary.
TEST_F(PrimaryInstanceTest, LongHomeFolderPathStillHandsOver)
{
    if (!QFileInfo(QStringLiteral("/proc/self/fd")).isDir()) {
        GTEST_SKIP() << "no /proc to reach a socket through its folder";
    }
    const QString home
        = QDir(usePrivateFolders()).filePath(QStringLiteral("a-home-folder-of-a-length-seen-on-real-machines"));
    ASSERT_TRUE(QDir().mkpath(home));
    environment.insert(QStringLiteral("HOME"), home);
    for (const char* name : { "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" }) {
        environment.remove(QString::fromLatin1(name));
    }
    const QString socket = QDir(home).filePath(QStringLiteral(".local/share/Lumatrel/runtime/")) + instanceKey;
    ASSERT_GT(QFile::encodeName(socket).size(), 107);

    auto first = startInstance();
    const QString listening = QStringLiteral("[CLIENT] Listening for commands on ") + socket;
    ASSERT_TRUE(waitForLog([&] { return !linesContaining(QStringLiteral("for commands")).isEmpty(); }, *first))
        << report({ { "first", first.get() } });
    ASSERT_EQ(
        linesContaining(QStringLiteral("for commands")).join(QLatin1Char('\n')).toStdString(), listening.toStdString());
    EXPECT_TRUE(QFileInfo(socket).exists());

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(testInstance, QStringList());
    const auto both = [&] { return report({ { "first", first.get() }, { "second", &second } }); };
    ASSERT_TRUE(second.waitForFinished(30000)) << both();
    EXPECT_EQ(second.exitCode(), 0) << both();
    EXPECT_TRUE(waitFor([&] { return countLines(QStringLiteral("[CLIENT] Command received: show_window")) == 1; }))
        << both();
    EXPECT_TRUE(waitFor([&] {
        return countLines(QStringLiteral("[CLIENT] Command received: system_tray_icon_unavailable")) >= 1;
    })) << both();
    EXPECT_EQ(countLines(QStringLiteral("[APP] Started")), 1) << both();
    kill9(*first);
}

TEST_F(PrimaryInstanceTest, PrimaryProbesTheTrayThroughAChildOfItself)
{
    auto instance = startInstance();
    EXPECT_TRUE(waitForLog(
        [&] { return countLines(QStringLiteral("[CLIENT] Command received: system_tray_icon_unavailable")) >= 1; },
        *instance))
        << report({ { "instance", instance.get() } });
    kill9(*instance);
}

} // namespace
