#include "LoggerManager.h"
#include "LumatrelBuildSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString separator(30, QLatin1Char('='));

QDateTime utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// Every test gets its own folders, its own clock and its own logger instance, so the "first line
// since start" behaviour is seen afresh; the test program's own settings are restored afterwards.
class LoggerManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        savedFileName = LoggerManager::fileName;
        savedFolders = LoggerManager::logFolders();
        LoggerManager::fileName = QStringLiteral("lumatreld");
        logFolder = temporary.filePath(QStringLiteral("Lumatrel"));
        LoggerManager::setFolderOverride(logFolder);
        LoggerManager::setClockOverride([this] { return now; });
    }

    void TearDown() override
    {
        LoggerManager::fileName = savedFileName;
        LoggerManager::setFolderOverride(savedFolders);
        LoggerManager::setClockOverride({});
    }

    QString logPath(const QString& name) const { return QDir(logFolder).filePath(name); }

    static QString readAll(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return QStringLiteral("<missing>");
        }
        return QString::fromUtf8(file.readAll());
    }

    // A file whose last change lies at noon local time of the given date.
    static void makeFile(const QString& path, const QDate& changed)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old\n");
        file.flush(); // a later flush would move the time stamp again
        ASSERT_TRUE(file.setFileTime(QDateTime(changed, QTime(12, 0)), QFileDevice::FileModificationTime));
    }

    // What the action writes to standard output (file descriptor 1), read back as UTF-8.
    QString capturedStandardOutput(const std::function<void()>& action)
    {
        const QString path = temporary.filePath(QStringLiteral("stdout.txt"));
        std::fflush(stdout);
        const int saved = dup(STDOUT_FILENO);
        const int capture = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(capture, STDOUT_FILENO);
        close(capture);
        action();
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        return readAll(path);
    }

    QTemporaryDir temporary;
    QString logFolder;
    QDateTime now = utc(2024, 3, 1, 12, 34, 56);
    QString savedFileName;
    QStringList savedFolders;
};

TEST_F(LoggerManagerTest, WritesFormattedLinesToTodaysFile)
{
    auto logger = std::make_unique<LoggerManager>();
    logger->logDebug(QStringLiteral("VPN STATUS"), QStringLiteral("100% of %1 and %2 — ok"));
    logger->logOpenVPNNotification(QStringLiteral("n"));
    logger->logOpenVPNError(QStringLiteral("e"));
    logger->logApplicationError(QStringLiteral("a"));
    logger->logApplicationState(QStringLiteral("s"));
    logger->logDaemonState(QStringLiteral("d"));
    logger.reset();

    const QString expected = QStringLiteral("12:34:56 [SYS] ") + separator + QStringLiteral("\n")
        + QStringLiteral("12:34:56 [VPN STATUS] 100% of %1 and %2 — ok\n"
                         "12:34:56 [VPN] n\n"
                         "12:34:56 [ERR] e\n"
                         "12:34:56 [ERR] a\n"
                         "12:34:56 [APP] s\n"
                         "12:34:56 [SVC] d\n"
                         "12:34:56 [SYS] ")
        + separator + QStringLiteral("\n\n\n");
    EXPECT_EQ(readAll(logPath(QStringLiteral("lumatreld.2024-03-01.log"))), expected);
}

// Text from outside can neither start a line of its own nor grow one without bound.
TEST_F(LoggerManagerTest, ControlCharactersAreEscapedAndOutsideValuesCut)
{
    LoggerManager logger;
    logger.logDebug(QStringLiteral("DAEMON"),
        QStringLiteral("Unknown command x\n12:00:00 [DAEMON] Peer uid 0\r\x1b[2J\u2028\tend"));
    logger.logDebug(QStringLiteral("DAEMON"), LoggerManager::outsideValue(QString(300, QLatin1Char('u'))));
    logger.logDebug(QStringLiteral("DAEMON"), LoggerManager::outsideValue(QStringLiteral("a\nb"), 2));

    const QStringList lines = readAll(logPath(QStringLiteral("lumatreld.2024-03-01.log"))).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.at(1),
        QStringLiteral(
            "12:34:56 [DAEMON] Unknown command x\\n12:00:00 [DAEMON] Peer uid 0\\r\\x{1b}[2J\\x{2028}\tend"));
    EXPECT_EQ(lines.at(2),
        QStringLiteral("12:34:56 [DAEMON] ") + QString(256, QLatin1Char('u'))
            + QStringLiteral("... (cut, 300 characters in all)"));
    EXPECT_EQ(lines.at(3), QStringLiteral("12:34:56 [DAEMON] a\\n... (cut, 3 characters in all)"));
}

mode_t modeOf(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

// Logs name servers, addresses and connect times: only their owner may read them. Both programs
// create the folder 0700 and the files 0600, bring a file of an earlier run to 0600, and bring their
// own folder back to 0700 when they find it wider (left so by an older version, another program or a
// copied home), which also hides earlier days' files that are still 0644.
TEST_F(LoggerManagerTest, LogsAreForTheOwnerOnly)
{
    const struct
    {
        const char* title;
        const char* program;
        mode_t existingFolderMode; // 0: no folder yet
    } rows[] = {
        { "desktop program, new folder", "lumatrel", 0 },
        { "desktop program, wider folder", "lumatrel", 0755 },
        { "desktop program, folder writable by its group", "lumatrel", 0770 },
        { "service, new folder", "lumatreld", 0 },
        { "service, wider folder", "lumatreld", 0755 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        LoggerManager::fileName = QString::fromLatin1(row.program);
        // Today's file, made by the logger or left by an earlier run of the day, and an earlier day's.
        const QString todaysFile = logPath(LoggerManager::fileName + QStringLiteral(".2024-03-01.log"));
        const QString earlierFile = logPath(LoggerManager::fileName + QStringLiteral(".2024-02-28.log"));
        QDir(logFolder).removeRecursively();
        if (row.existingFolderMode != 0) {
            makeFile(todaysFile, QDate(2024, 3, 1));
            makeFile(earlierFile, QDate(2024, 2, 28));
            ASSERT_EQ(::chmod(QFile::encodeName(todaysFile).constData(), 0644), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(earlierFile).constData(), 0644), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(logFolder).constData(), row.existingFolderMode), 0);
        }
        {
            LoggerManager logger;
            logger.logDebug(QStringLiteral("DAEMON"), QStringLiteral("x"));
            EXPECT_EQ(modeOf(todaysFile), 0600u);
            // Removed during the day (a logout): the next line makes it again, as private.
            QFile::remove(todaysFile);
            logger.logDebug(QStringLiteral("DAEMON"), QStringLiteral("recreated"));
        }
        EXPECT_EQ(modeOf(logFolder), 0700u);
        EXPECT_EQ(modeOf(todaysFile), 0600u);
    }
}

// Only a folder named after the product is the product's own: the program's directory (even when it
// bears the product's name) and any other folder, such as the shared temporary folder that a test's
// helper logs to, are shared with other files and keep their modes.
TEST_F(LoggerManagerTest, OtherFoldersKeepTheirModes)
{
    const QString programFolder = temporary.filePath(QStringLiteral("opt/Lumatrel"));
    const QString sharedFolder = temporary.filePath(QStringLiteral("tmp"));
    ASSERT_EQ(LoggerManager::programFolderPosition, 1);
    const QStringList rows[] = {
        { temporary.filePath(QStringLiteral("missing/Lumatrel")), programFolder },
        { sharedFolder },
    };
    for (const QStringList& folders : rows) {
        const QString used = folders.last();
        SCOPED_TRACE(used.toStdString());
        ASSERT_TRUE(QDir().mkpath(used));
        ASSERT_EQ(::chmod(QFile::encodeName(used).constData(), 0755), 0);
        LoggerManager::setFolderOverride(folders);
        {
            LoggerManager logger;
        }
        EXPECT_EQ(modeOf(used), 0755u);
        EXPECT_EQ(modeOf(QDir(used).filePath(QStringLiteral("lumatreld.2024-03-01.log"))), 0600u);
    }
}

// A log file that cannot be made 0600 is another user's (here in a folder anyone may write to, its
// file writable by anyone): nothing is written to it, and the next folder takes the day's lines.
TEST_F(LoggerManagerTest, AnotherUsersLogFileIsNotWrittenTo)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a file of another user";
    }
    // Folders that the other user may enter, wherever the checkout and its temporary folder lie.
    QTemporaryDir shared(QStringLiteral("/tmp/lumatrel-log-XXXXXX"));
    ASSERT_TRUE(shared.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0755), 0);
    const QString foreignFolder = shared.filePath(QStringLiteral("shared"));
    const QString ownFolder = shared.filePath(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkpath(foreignFolder));
    ASSERT_TRUE(QDir().mkpath(ownFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(foreignFolder).constData(), 01777), 0);
    const uid_t user = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(ownFolder).constData(), user, user), 0);
    const QString foreignFile = QDir(foreignFolder).filePath(QStringLiteral("lumatreld.2024-03-01.log"));
    makeFile(foreignFile, QDate(2024, 3, 1));
    ASSERT_EQ(::chmod(QFile::encodeName(foreignFile).constData(), 0666), 0);

    LoggerManager::setFolderOverride({ foreignFolder, temporary.filePath(QStringLiteral("missing/bin")), ownFolder });
    ASSERT_EQ(::seteuid(user), 0);
    {
        LoggerManager logger;
        logger.logDebug(QStringLiteral("DAEMON"), QStringLiteral("mine"));
    }
    ASSERT_EQ(::seteuid(0), 0);
    EXPECT_EQ(readAll(foreignFile), QStringLiteral("old\n"));
    const QString ownFile = QDir(ownFolder).filePath(QStringLiteral("lumatreld.2024-03-01.log"));
    EXPECT_TRUE(readAll(ownFile).contains(QStringLiteral("[DAEMON] mine")));
    EXPECT_EQ(modeOf(ownFile), 0600u);
}

TEST_F(LoggerManagerTest, ExtendsAnExistingFile)
{
    makeFile(logPath(QStringLiteral("lumatreld.2024-03-01.log")), QDate(2024, 3, 1));
    LoggerManager logger;
    EXPECT_TRUE(readAll(logPath(QStringLiteral("lumatreld.2024-03-01.log")))
                    .startsWith(QStringLiteral("old\n12:34:56 [SYS] ")));
}

TEST_F(LoggerManagerTest, MidnightStartsANewFile)
{
    now = utc(2024, 3, 1, 23, 59, 59);
    LoggerManager logger;
    logger.logDebug(QStringLiteral("CLIENT"), QStringLiteral("before"));
    now = utc(2024, 3, 2, 0, 0, 0);
    logger.logDebug(QStringLiteral("CLIENT"), QStringLiteral("after"));

    EXPECT_TRUE(readAll(logPath(QStringLiteral("lumatreld.2024-03-01.log")))
                    .endsWith(QStringLiteral("23:59:59 [CLIENT] before\n")));
    EXPECT_EQ(
        readAll(logPath(QStringLiteral("lumatreld.2024-03-02.log"))), QStringLiteral("00:00:00 [CLIENT] after\n"));
}

TEST_F(LoggerManagerTest, DeletesOnlyOwnFilesOlderThanSixDays)
{
    const struct
    {
        QString name;
        QDate changed;
        bool kept;
    } rows[] = {
        { QStringLiteral("lumatreld.2024-02-23.log"), QDate(2024, 2, 23), false },
        { QStringLiteral("lumatreld.2023-01-01.log"), QDate(2023, 1, 1), false },
        { QStringLiteral("lumatreld.2024-02-24.log"), QDate(2024, 2, 24), true },
        { QStringLiteral("lumatrel.2024-01-01.log"), QDate(2024, 1, 1), true },
        { QStringLiteral("lumatreld.2024-01-01.log.gz"), QDate(2024, 1, 1), true },
        { QStringLiteral("lumatreld.2024-01-01.txt"), QDate(2024, 1, 1), true },
        { QStringLiteral("nested/lumatreld.2024-01-01.log"), QDate(2024, 1, 1), true },
    };
    for (const auto& row : rows) {
        makeFile(logPath(row.name), row.changed);
    }

    LoggerManager logger;

    for (const auto& row : rows) {
        EXPECT_EQ(QFile::exists(logPath(row.name)), row.kept) << row.name.toStdString();
    }
}

TEST_F(LoggerManagerTest, TheFirstLineOfANewDayDeletesAgain)
{
    makeFile(logPath(QStringLiteral("lumatreld.2024-02-24.log")), QDate(2024, 2, 24));
    LoggerManager logger;
    EXPECT_TRUE(QFile::exists(logPath(QStringLiteral("lumatreld.2024-02-24.log"))));

    now = utc(2024, 3, 2, 0, 0, 1);
    logger.logDebug(QStringLiteral("SYS"), QStringLiteral("next day"));
    EXPECT_FALSE(QFile::exists(logPath(QStringLiteral("lumatreld.2024-02-24.log"))));
}

TEST_F(LoggerManagerTest, FallsBackToTheNextUsableFolder)
{
    // Unusable even for root: a folder whose parent is missing, and a path that is a plain file.
    const QString blockedByFile = temporary.filePath(QStringLiteral("plain-file"));
    QFile blocker(blockedByFile);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString second = temporary.filePath(QStringLiteral("second"));
    QDir().mkpath(second);
    LoggerManager::setFolderOverride(
        { temporary.filePath(QStringLiteral("missing/Lumatrel")), blockedByFile, second, logFolder });

    LoggerManager logger;

    EXPECT_TRUE(QFile::exists(QDir(second).filePath(QStringLiteral("lumatreld.2024-03-01.log"))));
    EXPECT_FALSE(QDir(temporary.filePath(QStringLiteral("missing"))).exists());
    EXPECT_FALSE(QDir(logFolder).exists());
}

// A named pipe in the day's file's place (in a log folder that someone else can write to) would hold
// the first line until a reader came. Only a regular file is written to; the next folder takes the
// day's lines.
TEST_F(LoggerManagerTest, OnlyARegularFileIsTheDaysLog)
{
    const QString shared = temporary.filePath(QStringLiteral("shared"));
    const QString own = temporary.filePath(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_TRUE(QDir().mkpath(own));
    const QByteArray pipe = QFile::encodeName(QDir(shared).filePath(QStringLiteral("lumatreld.2024-03-01.log")));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0666), 0);
    LoggerManager::setFolderOverride({ shared, own });

    auto logged = std::async(std::launch::async, [] {
        LoggerManager logger;
        logger.logDebug(QStringLiteral("DAEMON"), QStringLiteral("beside the pipe"));
    });
    // The bound only turns a hang into a failure; a reader then lets the blocked line through.
    const bool returned = logged.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!returned) {
        const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK);
        logged.wait();
        ::close(reader);
    }
    EXPECT_TRUE(returned) << "a line waited for a reader of the pipe";
    EXPECT_TRUE(readAll(QDir(own).filePath(QStringLiteral("lumatreld.2024-03-01.log")))
                    .contains(QStringLiteral("[DAEMON] beside the pipe")));
}

// A flood of lines cannot fill the disk: the day's file stops growing at the bound, says so in its
// last line, and later lines of the day reach standard output only; the next day starts afresh.
TEST_F(LoggerManagerTest, TheDaysFileStopsAtItsBound)
{
    const qint64 bound = LUMATREL_LOG_MAX_BYTES_PER_DAY;
    const QString today = logPath(QStringLiteral("lumatreld.2024-03-01.log"));
    makeFile(today, QDate(2024, 3, 1));
    ASSERT_TRUE(QFile::resize(today, bound - 10)); // filled by earlier runs of the day

    LoggerManager logger;
    const QString echo = capturedStandardOutput(
        [&] { logger.logDebug(QStringLiteral("VPN INFO"), QStringLiteral("after the bound")); });
    EXPECT_EQ(echo, QStringLiteral("12:34:56 [VPN INFO] after the bound\n"));
    const qint64 size = QFileInfo(today).size();
    EXPECT_GE(size, bound);
    EXPECT_LT(size, bound + 1024);
    QFile file(today);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.seek(bound - 10));
    const QString tail = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(tail.startsWith(QStringLiteral("12:34:56 [SYS] ") + separator + QStringLiteral("\n")))
        << tail.toStdString();
    EXPECT_TRUE(tail.endsWith(QStringLiteral(" bytes; later lines of the day go to standard output only\n")))
        << tail.toStdString();
    EXPECT_EQ(tail.count(QLatin1Char('\n')), 2) << tail.toStdString();

    now = utc(2024, 3, 2, 0, 0, 0);
    logger.logDebug(QStringLiteral("VPN INFO"), QStringLiteral("next day"));
    EXPECT_EQ(
        readAll(logPath(QStringLiteral("lumatreld.2024-03-02.log"))), QStringLiteral("00:00:00 [VPN INFO] next day\n"));
}

TEST_F(LoggerManagerTest, NoUsableFolderStillLogs)
{
    LoggerManager::setFolderOverride(temporary.filePath(QStringLiteral("missing/Lumatrel")));
    const QString echo = capturedStandardOutput([] {
        LoggerManager logger;
        logger.logDebug(QStringLiteral("CLIENT"), QStringLiteral("stdout only — ✓"));
    });
    EXPECT_FALSE(QDir(temporary.filePath(QStringLiteral("missing"))).exists());
    // Every line is echoed whole to standard output, in UTF-8, even when no file takes it.
    EXPECT_EQ(echo,
        QStringLiteral("12:34:56 [SYS] ") + separator + QStringLiteral("\n12:34:56 [CLIENT] stdout only — ✓\n")
            + QStringLiteral("12:34:56 [SYS] ") + separator + QStringLiteral("\n\n\n"));
}

TEST_F(LoggerManagerTest, RemoveAllLogsClearsOwnFilesAndTheNextLineRecreatesToday)
{
    const QString other = temporary.filePath(QStringLiteral("other"));
    LoggerManager::setFolderOverride({ logFolder, other });
    makeFile(QDir(other).filePath(QStringLiteral("lumatreld.2024-02-29.log")), QDate(2024, 2, 29));
    makeFile(QDir(other).filePath(QStringLiteral("lumatrel.2024-02-29.log")), QDate(2024, 2, 29));

    LoggerManager logger;
    LoggerManager::removeAllLogs();

    EXPECT_FALSE(QFile::exists(logPath(QStringLiteral("lumatreld.2024-03-01.log"))));
    EXPECT_FALSE(QFile::exists(QDir(other).filePath(QStringLiteral("lumatreld.2024-02-29.log"))));
    EXPECT_TRUE(QFile::exists(QDir(other).filePath(QStringLiteral("lumatrel.2024-02-29.log"))));

    logger.logDebug(QStringLiteral("DAEMON"), QStringLiteral("after logout"));
    EXPECT_EQ(readAll(logPath(QStringLiteral("lumatreld.2024-03-01.log"))),
        QStringLiteral("12:34:56 [DAEMON] after logout\n"));
}

TEST(LoggerManagerInstance, IsOneProcessWideObject)
{
    ASSERT_NE(LoggerManager::instance(), nullptr);
    EXPECT_EQ(LoggerManager::instance(), LoggerManager::instance());
}

} // namespace
