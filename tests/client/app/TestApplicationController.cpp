/*
 * Tests the local socket through which another start of the program sends commands to the running
 * instance. Each test builds an ApplicationController under a fresh name from uniqueName, and
 * serverPath gives the socket path for a name. fireShowWindow, the two tray senders, sendCommand
 * and deliverCommand form the sending side; the controller turns each accepted command into its
 * signal. The checks cover where the socket lives and its modes depending on XDG_RUNTIME_DIR, how
 * a sender learns the outcome, time-outs, malformed input, clean-up of per-connection objects and
 * the log lines written on listening.
 */
#include "LoggerManager.h"
#include "MessagesStream.h"
#include "ProcessSupport.h"
#include "app/ApplicationController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ProcessSupport;

namespace {

// The counter is static, so the names run ".test-1", ".test-2" and so on, and are unique only
// within one process.
QString uniqueName()
{
    static int counter = 0;
    return QStringLiteral(".test-%1").arg(++counter);
}

// findChildren searches recursively, so this counts every QLocalSocket below the controller; the
// tests use it as the number of connections the server still holds.
int acceptedSockets(const ApplicationController& controller)
{
    return controller.findChildren<QLocalSocket*>().size();
}

int streams(const ApplicationController& controller)
{
    return controller.findChildren<MessagesStream*>().size();
}

// Points XDG_RUNTIME_DIR elsewhere, or unsets it, for the life of the object.
class RuntimeFolderVariable
{
public:
    // Only a null array unsets the variable; an empty but non-null array would set it to an empty
    // value.
    explicit RuntimeFolderVariable(const QByteArray& value)
    {
        if (value.isNull()) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            qputenv("XDG_RUNTIME_DIR", value);
        }
    }
    ~RuntimeFolderVariable() { qputenv("XDG_RUNTIME_DIR", m_saved); }

private:
    // Member initialisers run before the constructor body, so this holds the value from before the
    // constructor changes the variable.
    const QByteArray m_saved = qgetenv("XDG_RUNTIME_DIR");
};

mode_t modeOf(const QString& path)
{
    struct stat status = {};
    // Keeps the permission bits only (07777 drops the file type); lstat does not follow a link,
    // and a missing path gives 0. For example, a folder made 0750 gives 0750.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

QStringList logLines()
{
    QStringList lines;
    // Only the first log folder is read; with no folders value(0) is an empty string, which QDir
    // takes as the current folder.
    QDir const folder(LoggerManager::logFolders().value(0));
    for (const QString& file : folder.entryList({ QStringLiteral("*.log") }, QDir::Files)) {
        QFile log(folder.filePath(file));
        if (log.open(QIODevice::ReadOnly)) {
            lines += QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
        }
    }
    return lines;
}

class ApplicationControllerTest : public ::testing::Test
{
protected:
    // A new name per test object means a socket left over by one test is never the path of the
    // next.
    const QString name = uniqueName();
};

TEST_F(ApplicationControllerTest, ServesInThePrivateRuntimeFolder)
{
    ApplicationController controller(name);
    ASSERT_TRUE(controller.isListening());

    const QString path = ApplicationController::serverPath(name);
    EXPECT_EQ(
        path, QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("com.lumatrel.lumatrel") + name));
    const QFileInfo socket(path);
    EXPECT_TRUE(socket.exists());
    EXPECT_EQ(socket.ownerId(), getuid());
    // Only the owner may connect.
    EXPECT_EQ(socket.permissions()
            & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
        QFileDevice::Permissions());
}

// Without a runtime folder the socket goes to a private folder in the application data, never to
// Qt's stand-in under the temporary folder, which follows TMPDIR and whose name another user can
// take first. A folder found wider is brought back to 0700.
TEST_F(ApplicationControllerTest, WithoutARuntimeFolderServesInAPrivateDataFolder)
{
    const QString folder = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Lumatrel/runtime"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder is made 0755 first, so the check below shows the controller narrowing it to 0700.
    ASSERT_TRUE(QFile::setPermissions(folder,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther));
    // The variable stays unset until unset goes out of scope at the end of the test.
    const RuntimeFolderVariable unset { QByteArray() };

    ApplicationController controller(name);
    QSignalSpy show(&controller, &ApplicationController::showWindowReceived);
    EXPECT_EQ(
        ApplicationController::serverPath(name), QDir(folder).filePath(QStringLiteral("com.lumatrel.lumatrel") + name));
    EXPECT_TRUE(controller.isListening());
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_TRUE(ApplicationController::fireShowWindow(name));
    EXPECT_EQ(show.count(), 1);
}

// A runtime folder that is not a real folder of this user's alone counts as none, whatever Qt
// would make of it; the folder itself is left as it is.
TEST_F(ApplicationControllerTest, AnUnusableRuntimeFolderCountsAsNone)
{
    QTemporaryDir root;
    // A relative name would be taken from here.
    struct CurrentFolder
    {
        // current is declared after root, so it is destroyed first and the old current folder is
        // back before root removes its folder.
        explicit CurrentFolder(const QString& path) { QDir::setCurrent(path); }
        ~CurrentFolder() { QDir::setCurrent(saved); }
        // Initialised before the constructor body calls setCurrent, so it holds the folder that
        // was current before.
        const QString saved = QDir::currentPath();
    } const current(root.path());
    const QString privateFolder
        = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Lumatrel/runtime"));
    const QDir place(root.path());
    // mkdir's mode is narrowed by the umask, so chmod afterwards sets the exact mode each row
    // needs, for example 0750 for the group row.
    const auto folderWithMode = [&](const char* name, mode_t mode) {
        const QString path = place.filePath(QString::fromLatin1(name));
        ::mkdir(QFile::encodeName(path).constData(), 0700);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    };
    struct Row
    {
        const char* title;
        QString folder;
    };
    QList<Row> rows = {
        { "open to others", folderWithMode("others", 0755) },
        { "open to the group", folderWithMode("group", 0750) },
        { "missing", place.filePath(QStringLiteral("missing")) },
        { "relative", QStringLiteral("runtime") },
    };
    const QString file = place.filePath(QStringLiteral("file"));
    QFile(file).open(QIODevice::WriteOnly);
    rows.append({ "a file", file });
    const QString link = place.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(folderWithMode("target", 0700), link));
    rows.append({ "a link to a private folder", link });
    // Only root may give a folder to another owner, so this row exists only when the test runs as
    // root.
    if (::geteuid() == 0) {
        const QString foreign = folderWithMode("foreign", 0700);
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        rows.append({ "another user's", foreign });
    }

    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        // For the missing row, modeOf is 0 before and must still be 0 after, so the folder must
        // not have been created either.
        const mode_t modeBefore = modeOf(row.folder);
        const RuntimeFolderVariable runtime { QFile::encodeName(row.folder) };
        // serverPath is checked before any controller exists, so the choice of the data folder
        // does not depend on a running server.
        EXPECT_EQ(ApplicationController::serverPath(name).toStdString(),
            QDir(privateFolder).filePath(QStringLiteral("com.lumatrel.lumatrel") + name).toStdString());
        ApplicationController controller(name);
        EXPECT_TRUE(controller.isListening());
        EXPECT_TRUE(ApplicationController::fireShowWindow(name));
        EXPECT_EQ(modeOf(row.folder), modeBefore);
    }
}

// A socket path longer than a local socket's address holds (107 bytes) is served and reached
// through its folder; the socket is still the named file, only for its owner, and it is removed
// with the server.
TEST_F(ApplicationControllerTest, ALongPathIsServedAndReachedThroughItsFolder)
{
    // The test is skipped where there is no /proc/self/fd.
    if (!QFileInfo(QStringLiteral("/proc/self/fd")).isDir()) {
        GTEST_SKIP() << "no /proc to reach a socket through its folder";
    }
    const QString folder
        = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR"))
              .filePath(QStringLiteral("a-deep-folder/of-a-home-with-a-long-name/and-more-folders-below-it"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const RuntimeFolderVariable runtime { QFile::encodeName(folder) };
    const QString path = ApplicationController::serverPath(name);
    // The path must really exceed the 107 bytes, or the test would not exercise the route through
    // the folder.
    ASSERT_GT(QFile::encodeName(path).size(), 107);
    {
        ApplicationController controller(name);
        QSignalSpy show(&controller, &ApplicationController::showWindowReceived);
        ASSERT_TRUE(controller.isListening());
        EXPECT_TRUE(ApplicationController::fireShowWindow(name));
        EXPECT_EQ(show.count(), 1);
        EXPECT_EQ(modeOf(path) & 0777, 0700u);
        EXPECT_EQ(QFileInfo(path).ownerId(), ::geteuid());
        // A different name in the same folder finds no server.
        EXPECT_FALSE(ApplicationController::fireShowWindow(uniqueName()));
    }
    // With the controller gone, the socket file and every entry in the folder, hidden ones
    // included, must have been removed.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System), QStringList());

    // A name that does not fit even that way: the log says why nobody can reach this instance.
    const QString tooLong = QStringLiteral(".") + QString(120, QLatin1Char('n'));
    // The name alone is the prefix plus 121 characters, already past 107 bytes, so even a path
    // relative to the folder cannot fit.
    ApplicationController unreachable(tooLong);
    EXPECT_FALSE(unreachable.isListening());
    const QString cannot
        = QStringLiteral("[CLIENT] Cannot listen for commands on ") + ApplicationController::serverPath(tooLong);
    const QStringList lines = logLines();
    // The log line has to name the path and also mention 107.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
        [&](const QString& line) { return line.contains(cannot) && line.contains(QStringLiteral("107")); }));
}

TEST_F(ApplicationControllerTest, EachCommandWordRaisesItsSignal)
{
    ApplicationController controller(name);
    QSignalSpy show(&controller, &ApplicationController::showWindowReceived);
    QSignalSpy available(&controller, &ApplicationController::systemTrayIconAvailableReceived);
    QSignalSpy unavailable(&controller, &ApplicationController::systemTrayIconUnavailableReceived);

    EXPECT_TRUE(ApplicationController::fireShowWindow(name));
    EXPECT_EQ(show.count(), 1);
    EXPECT_TRUE(ApplicationController::fireSystemTrayIconAvailable(name));
    EXPECT_EQ(available.count(), 1);
    EXPECT_TRUE(ApplicationController::fireSystemTrayIconUnavailable(name));
    EXPECT_EQ(unavailable.count(), 1);
    // Each send raises only its own signal: three sends, three signals in all.
    EXPECT_EQ(show.count() + available.count() + unavailable.count(), 3);
}

// The sender learns whether the server took its command: the program's server answers, one that
// closes the connection unanswered (an older version, or one that is quitting) may not act on it.
TEST_F(ApplicationControllerTest, TheSenderLearnsWhetherTheServerTookItsCommand)
{
    const QVariantMap showWindow { { ApplicationController::commandTypeKey,
        ApplicationController::commandShowWindow } };
    {
        ApplicationController controller(name);
        QSignalSpy show(&controller, &ApplicationController::showWindowReceived);
        // The controller answers the command, so the sender gets Taken and the signal fires once.
        EXPECT_EQ(ApplicationController::deliverCommand(name, showWindow), ApplicationController::Delivery::Taken);
        EXPECT_EQ(show.count(), 1);
    }
    // This server reads a command up to MessagesStream::_tail and then drops the connection
    // without writing anything back.
    QLocalServer closing;
    ASSERT_TRUE(closing.listen(ApplicationController::serverPath(name)));
    QObject::connect(&closing, &QLocalServer::newConnection, [&] {
        QLocalSocket* socket = closing.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
            if (socket->readAll().endsWith(MessagesStream::_tail)) {
                socket->deleteLater();
            }
        });
    });
    EXPECT_EQ(
        ApplicationController::deliverCommand(name, showWindow), ApplicationController::Delivery::ClosedUnanswered);
    closing.close();
    // With nothing listening at the path, the result is NotDelivered.
    EXPECT_EQ(ApplicationController::deliverCommand(name, showWindow), ApplicationController::Delivery::NotDelivered);
}

TEST_F(ApplicationControllerTest, UnknownOrMissingWordChangesNothingAndStillClosesTheConnection)
{
    ApplicationController controller(name);
    QSignalSpy show(&controller, &ApplicationController::showWindowReceived);
    QSignalSpy available(&controller, &ApplicationController::systemTrayIconAvailableReceived);
    QSignalSpy unavailable(&controller, &ApplicationController::systemTrayIconUnavailableReceived);

    // A wrong word, the right word in capitals, a wrong key, a number instead of a string and an
    // empty map: sendCommand must still return true, yet no signal may fire.
    const QVariantMap commands[] = {
        { { QStringLiteral("command"), QStringLiteral("quit") } },
        { { QStringLiteral("command"), QStringLiteral("SHOW_WINDOW") } },
        { { QStringLiteral("word"), QStringLiteral("show_window") } },
        { { QStringLiteral("command"), 7 } },
        {},
    };
    for (const QVariantMap& command : commands) {
        EXPECT_TRUE(ApplicationController::sendCommand(name, command));
    }
    EXPECT_EQ(show.count() + available.count() + unavailable.count(), 0);
}

TEST_F(ApplicationControllerTest, SendingWithNobodyListeningFailsAtOnce)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Nothing listens under this name, so the call fails.
    EXPECT_FALSE(ApplicationController::fireShowWindow(name));
    // The refusal is reported inside the connect call; the sender must not sit out its time-out.
    EXPECT_LT(elapsed.elapsed(), ApplicationController::deliveryTimeoutMs / 2);
}

TEST_F(ApplicationControllerTest, SendingToAServerThatNeverClosesFailsAfterTheTimeout)
{
    QLocalServer silent;
    // This server accepts connections but never reads, answers or closes them.
    ASSERT_TRUE(silent.listen(ApplicationController::serverPath(name)));
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(ApplicationController::fireShowWindow(name));
    // 50 ms of slack below the time-out allows for timer granularity.
    EXPECT_GE(elapsed.elapsed(), ApplicationController::deliveryTimeoutMs - 50);
}

TEST_F(ApplicationControllerTest, GarbageIsIgnoredAndTheServerStaysUp)
{
    ApplicationController controller(name);
    QSignalSpy show(&controller, &ApplicationController::showWindowReceived);

    QLocalSocket garbage;
    garbage.connectToServer(ApplicationController::serverPath(name));
    ASSERT_TRUE(garbage.waitForConnected(5000));
    // Markers around content that is not a valid command, 100000 bytes with no markers at all, and
    // 64 zero bytes between markers.
    garbage.write(QByteArrayLiteral("HEADnot an envelopeTAIL"));
    garbage.write(QByteArray(100000, 'x'));
    garbage.write(QByteArrayLiteral("HEAD") + QByteArray(64, '\0') + QByteArrayLiteral("TAIL"));
    garbage.flush();
    ASSERT_TRUE(waitFor([&] { return garbage.bytesToWrite() == 0; }));
    // The short wait lets the server handle the bytes before the state is checked; the connection
    // must still be open.
    QTest::qWait(50);
    EXPECT_EQ(garbage.state(), QLocalSocket::ConnectedState);

    // A frame that does not decrypt leaves the connection open, so a sender gives up.
    QLocalSocket wrongFrame;
    wrongFrame.connectToServer(ApplicationController::serverPath(name));
    ASSERT_TRUE(wrongFrame.waitForConnected(5000));
    QByteArray frame = MessagesStream::serialize({ { QStringLiteral("command"), QStringLiteral("show_window") } });
    // Flipping bits in one byte leaves a frame of the right shape whose content no longer decodes.
    frame[10] = static_cast<char>(frame[10] ^ 0x55);
    wrongFrame.write(frame);

    // With both bad connections still open, a real command is still taken and the server keeps
    // listening.
    EXPECT_TRUE(ApplicationController::fireShowWindow(name));
    EXPECT_EQ(show.count(), 1);
    EXPECT_TRUE(controller.isListening());
}

TEST_F(ApplicationControllerTest, NoSocketIsLeftPerConnection)
{
    ApplicationController controller(name);

    // Commands, connections that close without a frame, and one that closes halfway through one.
    for (int round = 0; round < 10; ++round) {
        // Each round sends one command, then opens a connection and closes it without sending;
        // waiting for the accepted socket before disconnecting makes sure the server really saw
        // that connection.
        EXPECT_TRUE(ApplicationController::fireSystemTrayIconUnavailable(name));
        QLocalSocket empty;
        empty.connectToServer(ApplicationController::serverPath(name));
        ASSERT_TRUE(empty.waitForConnected(5000));
        ASSERT_TRUE(waitFor([&] { return acceptedSockets(controller) > 0; }));
        empty.disconnectFromServer();
    }
    QLocalSocket half;
    half.connectToServer(ApplicationController::serverPath(name));
    ASSERT_TRUE(half.waitForConnected(5000));
    // Only the first 20 bytes of a valid frame are sent before the connection is aborted.
    half.write(MessagesStream::serialize({ { QStringLiteral("command"), QStringLiteral("show_window") } }).left(20));
    ASSERT_TRUE(waitFor([&] { return acceptedSockets(controller) > 0; }));
    half.abort();

    // Every accepted socket and every MessagesStream must be deleted once its connection ends.
    EXPECT_TRUE(waitFor([&] { return acceptedSockets(controller) == 0 && streams(controller) == 0; }));
}

TEST_F(ApplicationControllerTest, ListenResultIsLogged)
{
    {
        ApplicationController controller(name);
        ASSERT_TRUE(controller.isListening());
    }
    // A directory at the path blocks the socket.
    const QString blocked = uniqueName();
    // The folder at the socket path holds an entry, so the path stays taken and the listen fails.
    ASSERT_TRUE(QDir().mkpath(ApplicationController::serverPath(blocked) + QStringLiteral("/inside")));
    ApplicationController failed(blocked);
    EXPECT_FALSE(failed.isListening());
    EXPECT_FALSE(ApplicationController::fireShowWindow(blocked));

    const QStringList lines = logLines();
    const QString listening
        = QStringLiteral("[CLIENT] Listening for commands on ") + ApplicationController::serverPath(name);
    const QString cannot
        = QStringLiteral("[CLIENT] Cannot listen for commands on ") + ApplicationController::serverPath(blocked);
    // The success line ends with the path, while the failure line is only required to contain it,
    // since more text may follow the path.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.endsWith(listening); }));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(cannot); }));
}

TEST_F(ApplicationControllerTest, AnotherProcessDeliversItsCommand)
{
    // A stand-in primary serves the default socket; this process sends as a second start would.
    Child primary(
        guardHolder(), { QStringLiteral("com.lumatrel.test.deliver.%1").arg(getpid()), QStringLiteral("--serve") });
    // The child reports "primary" once it serves and later the command word it received; an empty
    // name sends to the default socket.
    ASSERT_TRUE(primary.waitForLine(QStringLiteral("primary")));
    EXPECT_TRUE(ApplicationController::fireShowWindow(QString()));
    EXPECT_TRUE(primary.waitForLine(QStringLiteral("show_window")));
}

} // namespace
