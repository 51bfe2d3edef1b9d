// The single-instance guard: one primary among any number of starts, none waiting, a start after
// the primary was killed, and a guard that neither the temporary folder nor another user can split,
// block or take.
#include "ProcessSupport.h"
#include "app/RunGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace ProcessSupport;

namespace {

// Keys of their own, so the tests never meet each other or an instance of the program.
QString testKey(const char* name)
{
    return QStringLiteral("com.lumatrel.test.%1.%2").arg(QString::fromLatin1(name)).arg(getpid());
}

mode_t modeOf(const QString& path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

bool processExists(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

TEST(RunGuardTest, OneHolderAtATimeAndReleaseLetsTheNextOneRun)
{
    const QString key = testKey("inprocess");
    RunGuard first(key);
    RunGuard second(key);

    EXPECT_FALSE(first.isAnotherRunning());
    ASSERT_TRUE(first.tryToRun());
    // The holder does not count itself as another instance.
    EXPECT_FALSE(first.isAnotherRunning());
    EXPECT_TRUE(second.isAnotherRunning());
    EXPECT_FALSE(second.tryToRun());

    first.release();
    first.release();
    EXPECT_FALSE(second.isAnotherRunning());
    EXPECT_TRUE(second.tryToRun());
    EXPECT_TRUE(first.isAnotherRunning());
}

// The lock is a file in the user's runtime folder that only the user may open.
TEST(RunGuardTest, TheLockFileIsTheUsersOwn)
{
    const QString key = testKey("private");
    RunGuard guard(key);
    ASSERT_TRUE(guard.tryToRun());
    const QString lockFile = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(key + QStringLiteral(".lock"));
    EXPECT_EQ(modeOf(lockFile), 0600u);
    EXPECT_EQ(QFileInfo(lockFile).ownerId(), ::geteuid());
}

TEST(RunGuardTest, AnotherProcessHoldingTheGuardMakesThisOneSecond)
{
    const QString key = testKey("processes");
    Child primary(guardHolder(), { key });
    ASSERT_TRUE(primary.waitForLine(QStringLiteral("primary")));

    RunGuard guard(key);
    EXPECT_TRUE(guard.isAnotherRunning());
    EXPECT_FALSE(guard.tryToRun());

    ASSERT_TRUE(primary.finish());
    EXPECT_FALSE(guard.isAnotherRunning());
    EXPECT_TRUE(guard.tryToRun());
}

// Killed, the holder cannot release anything; and a program it started (as the updater is) lives
// on without keeping the guard.
TEST(RunGuardTest, StartAfterTheHolderWasKilledBecomesPrimary)
{
    const QString key = testKey("killed");
    struct KilledAtTheEnd
    {
        ~KilledAtTheEnd()
        {
            if (pid > 0) {
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
        }
        qint64 pid = 0;
    } child;
    {
        Child killed(guardHolder(), { key, QStringLiteral("--start-child") });
        ASSERT_TRUE(killed.waitForLine(QStringLiteral("primary")));
        ASSERT_TRUE(killed.lines.first().startsWith(QStringLiteral("child ")));
        child.pid = killed.lines.first().section(QLatin1Char(' '), 1).toLongLong();
        ASSERT_GT(child.pid, 0);
        Child second(guardHolder(), { key });
        ASSERT_TRUE(second.waitForLine(QStringLiteral("second")));

        ::kill(static_cast<pid_t>(killed.process.processId()), SIGKILL);
        ASSERT_TRUE(killed.process.waitForFinished(5000));
    }
    EXPECT_TRUE(processExists(child.pid));
    Child next(guardHolder(), { key });
    EXPECT_TRUE(next.waitForLine(QStringLiteral("primary")));
    EXPECT_TRUE(next.finish());
}

// Every start answers at once, and exactly one of each round is the primary.
TEST(RunGuardTest, SimultaneousStartsGiveExactlyOnePrimaryAndNoneWaits)
{
    for (const int starts : { 2, 16 }) {
        const QString key = testKey("race") + QString::number(starts);
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(QStringLiteral("%1 starts, round %2").arg(starts).arg(round).toStdString());
            std::vector<std::unique_ptr<Child>> children;
            for (int index = 0; index < starts; ++index) {
                children.push_back(std::make_unique<Child>(guardHolder(), QStringList { key }));
            }
            QStringList answers;
            auto collect = [&] {
                answers.clear();
                for (const auto& child : children) {
                    answers += child->lines;
                }
                return answers.size() >= starts;
            };
            ASSERT_TRUE(waitFor(collect, 60000)) << answers.join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(answers.count(QStringLiteral("primary")), 1) << answers.join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(answers.count(QStringLiteral("second")), starts - 1);
            // The second ones end by themselves.
            EXPECT_TRUE(waitFor([&] {
                return std::count_if(children.begin(), children.end(), [](const auto& child) {
                    return child->process.state() == QProcess::NotRunning;
                }) == starts - 1;
            }));
        }
    }
}

// Starts of one user meet whatever their temporary folder, with or without a runtime folder.
TEST(RunGuardTest, ADifferentTemporaryFolderStillMeetsTheRunningInstance)
{
    for (const bool runtimeFolder : { true, false }) {
        SCOPED_TRACE(runtimeFolder ? "with a runtime folder" : "without a runtime folder");
        const QString key = testKey(runtimeFolder ? "tmpdir" : "tmpdir-noruntime");
        QTemporaryDir firstTemporary;
        QTemporaryDir secondTemporary;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!runtimeFolder) {
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        }
        environment.insert(QStringLiteral("TMPDIR"), firstTemporary.path());
        Child primary(guardHolder(), { key, QStringLiteral("--serve") }, environment);
        ASSERT_TRUE(primary.waitForLine(QStringLiteral("primary")))
            << primary.lines.join(QLatin1Char(' ')).toStdString();

        environment.insert(QStringLiteral("TMPDIR"), secondTemporary.path());
        Child second(guardHolder(), { key, QStringLiteral("--serve") }, environment);
        EXPECT_TRUE(second.waitForLine(QStringLiteral("second"))) << second.lines.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(primary.waitForLine(QStringLiteral("show_window")));
    }
}

// With no folder for the lock at all (the home folder is a file here), the program still starts.
TEST(RunGuardTest, WithoutAnyFolderForTheLockTheStartStillRuns)
{
    QTemporaryDir folder;
    const QString notAFolder = folder.filePath(QStringLiteral("home"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    environment.insert(QStringLiteral("HOME"), notAFolder);
    Child start(guardHolder(), { testKey("nofolder") }, environment);
    EXPECT_TRUE(start.waitForLine(QStringLiteral("primary")));
}

// The names under which System V objects once held this guard, derived from public values only.
QString systemVKey(const QString& key, const char* salt)
{
    const QByteArray data = (key + QStringLiteral(".uid") + QString::number(::getuid())).toUtf8() + salt;
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

// Another user makes, before the start, what it could make in the shared temporary folder: a System
// V semaphore at zero or a segment under the names the guard once used, or Qt's stand-in runtime
// folder with a locked lock file and socket name in it. The start still becomes the primary at
// once, and a second start still reaches it.
TEST(RunGuardTest, AnotherUserCannotBlockOrStopTheStart)
{
    const QString setpriv = QStringLiteral("/usr/bin/setpriv");
    if (::geteuid() != 0 || !QFile::exists(setpriv)) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    // System V objects are machine-wide: the ones made here stay in a namespace of this program.
    ASSERT_EQ(::unshare(CLONE_NEWIPC), 0);
    // A temporary folder every user may write to, as /tmp is.
    QTemporaryDir shared(QStringLiteral("/tmp/lumatrel-guard-test-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);

    struct Row
    {
        const char* title;
        std::function<QStringList(const QString& key)> squat;
        bool runtimeFolder;
    };
    const QString standInRuntime = QDir(shared.path()).filePath(QStringLiteral("runtime-root"));
    const Row rows[] = {
        { "semaphore",
            [](const QString& key) {
                return QStringList { QStringLiteral("--semaphore=") + systemVKey(key, "_memLockKey") };
            },
            true },
        { "segment",
            [](const QString& key) {
                return QStringList { QStringLiteral("--shared-memory=") + systemVKey(key, "_sharedmemKey") };
            },
            true },
        { "files",
            [&](const QString& key) {
                const QString lockName = key + QStringLiteral(".lock");
                return QStringList { QStringLiteral("--folder=") + standInRuntime,
                    QStringLiteral("--file=") + QDir(standInRuntime).filePath(lockName),
                    QStringLiteral("--file=") + QDir(standInRuntime).filePath(QStringLiteral("com.lumatrel.lumatrel")),
                    QStringLiteral("--file=") + QDir(shared.path()).filePath(lockName) };
            },
            false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        const QString key = testKey("hostile-") + QString::fromLatin1(row.title);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), shared.path());
        Child squatter(setpriv,
            QStringList { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                QStringLiteral("--clear-groups"), QStringLiteral(LUMATREL_GUARD_SQUATTER) }
                + row.squat(key),
            environment);
        ASSERT_TRUE(squatter.waitForLine(QStringLiteral("ready")))
            << squatter.lines.join(QLatin1Char(' ')).toStdString();

        if (!row.runtimeFolder) {
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        }
        Child primary(guardHolder(), { key, QStringLiteral("--serve") }, environment);
        EXPECT_TRUE(primary.waitForLine(QStringLiteral("primary")))
            << primary.lines.join(QLatin1Char(' ')).toStdString();
        Child second(guardHolder(), { key, QStringLiteral("--serve") }, environment);
        EXPECT_TRUE(second.waitForLine(QStringLiteral("second")));
        EXPECT_TRUE(primary.waitForLine(QStringLiteral("show_window")));
    }
}

} // namespace
