#include "ProcessSupport.h"
#include "RunGuard.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

using namespace ProcessSupport;

namespace {

// Keys of their own, so the tests never meet each other or an instance of the program.
QString testKey(const char* name)
{
    return QStringLiteral("com.lumatrel.test.%1.%2").arg(QString::fromLatin1(name)).arg(getpid());
}

TEST(RunGuardTest, KeyHashIsTheHexadecimalSha1OfKeyAndSalt)
{
    struct Row
    {
        QString key;
        QString salt;
        QString hash;
    };
    const Row rows[] = {
        { QStringLiteral("com.lumatrel.lumatrel"), QStringLiteral("_memLockKey"),
            QStringLiteral("88368e72d774185de99d1f5bc90de1cedc61d186") },
        { QStringLiteral("com.lumatrel.lumatrel"), QStringLiteral("_sharedmemKey"),
            QStringLiteral("266207e93a1f9b262b6955ce3cb201ba7c868399") },
        { QStringLiteral("ключ"), QStringLiteral("_salt"), QStringLiteral("4b0b1195e3694bacebfc58b5dd86bdd0f2bbe80d") },
        { QString(), QString(), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709") },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(qPrintable(row.key + row.salt));
        EXPECT_EQ(RunGuard::generateKeyHash(row.key, row.salt), row.hash);
    }
}

TEST(RunGuardTest, KeysDifferBySaltAndCarryTheUserId)
{
    const QString key = QStringLiteral("com.lumatrel.lumatrel");
    RunGuard guard(key);
    const QRegularExpression hexDigest(QStringLiteral("^[0-9a-f]{40}$"));
    EXPECT_TRUE(hexDigest.match(guard.getMemLockKey()).hasMatch());
    EXPECT_TRUE(hexDigest.match(guard.getSharedmemKey()).hasMatch());
    EXPECT_NE(guard.getMemLockKey(), guard.getSharedmemKey());

    // Another user's guard derives other keys, so users never meet on one segment.
    const QString userKey = key + QStringLiteral(".uid") + QString::number(getuid());
    EXPECT_EQ(RunGuard::userKey(key), userKey);
    EXPECT_EQ(guard.getMemLockKey(), RunGuard::generateKeyHash(userKey, QStringLiteral("_memLockKey")));
    EXPECT_EQ(guard.getSharedmemKey(), RunGuard::generateKeyHash(userKey, QStringLiteral("_sharedmemKey")));
    EXPECT_NE(guard.getMemLockKey(), RunGuard::generateKeyHash(key, QStringLiteral("_memLockKey")));
    EXPECT_NE(RunGuard::userKey(key), key + QStringLiteral(".uid") + QString::number(getuid() + 1));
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

TEST(RunGuardTest, StartAfterTheHolderWasKilledBecomesPrimary)
{
    const QString key = testKey("killed");
    {
        Child killed(guardHolder(), { key });
        ASSERT_TRUE(killed.waitForLine(QStringLiteral("primary")));
        Child second(guardHolder(), { key });
        ASSERT_TRUE(second.waitForLine(QStringLiteral("second")));

        ::kill(static_cast<pid_t>(killed.process.processId()), SIGKILL);
        ASSERT_TRUE(killed.process.waitForFinished(5000));
    }
    // The killed holder's segment is still there, with nobody attached.
    Child next(guardHolder(), { key });
    ASSERT_TRUE(next.waitForLine(QStringLiteral("primary")));
    EXPECT_TRUE(next.finish());
}

TEST(RunGuardTest, TwoNearlySimultaneousStartsGiveExactlyOnePrimary)
{
    const QString key = testKey("race");
    for (int round = 0; round < 5; ++round) {
        Child first(guardHolder(), { key });
        Child second(guardHolder(), { key });
        ASSERT_TRUE(waitFor([&] { return first.lines.size() + second.lines.size() >= 2; }));
        QStringList both = first.lines + second.lines;
        both.sort();
        EXPECT_EQ(both, QStringList({ QStringLiteral("primary"), QStringLiteral("second") }));
    }
}

} // namespace
