/*
 * Drives a real DaemonEndpoint over its local socket with MessageClient from LinkTestSupport. Only
 * one client is admitted at a time and greeted with READY; any other gets FORBIDDEN and is closed.
 * The tests check that command words map to the endpoint's signals, that its notifications arrive
 * in full, and how it releases clients, reclaims a taken socket path and logs outside text. Each
 * fixture gets a suffix from uniqueSuffix for socketPath, and admittedClient waits for the
 * greeting before a test goes on. Signals are observed with QSignalSpy, and log output with
 * countLogLines and logLines.
 */
#include "ClientEndpoint.h"
#include "DaemonEndpoint.h"
#include "LinkTestSupport.h"
#include "MessagesStream.h"
#include "OpenVPNConfigurationModel.h"
#include "ServiceProtocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace LinkTestSupport;

namespace {

class DaemonEndpointTest : public ::testing::Test
{
protected:
    // Builds a protocol message by putting the word under the command key next to any arguments; a
    // command key already in the arguments is replaced.
    QVariantMap command(QString const& word, QVariantMap arguments = {})
    {
        arguments.insert(QStringLiteral("command"), word);
        return arguments;
    }

    // A client that has been admitted and greeted.
    std::unique_ptr<MessageClient> admittedClient()
    {
        // The EXPECTs record a failure without returning, so a refused client still comes back and
        // the test then fails on its own checks.
        auto client = std::make_unique<MessageClient>(socketPath(suffix));
        EXPECT_TRUE(client->waitForMessages(1));
        EXPECT_EQ(client->words(), QStringList { "READY" });
        return client;
    }

    // gtest builds a fresh fixture for each test, so every test gets its own suffix and socket
    // path.
    QString const suffix = uniqueSuffix();
};

TEST_F(DaemonEndpointTest, GreetsWithReadyAndGreetsAgainOnLogin)
{
    DaemonEndpoint endpoint(suffix);
    QSignalSpy connected(&endpoint, &DaemonEndpoint::clientConnected);
    auto client = admittedClient();
    EXPECT_EQ(client->messages.first().value("version").toString(), QStringLiteral("2.21.0"));
    EXPECT_EQ(connected.count(), 1);

    // VPN_LOGIN has no signal of its own here; it is answered with a second READY.
    client->send(command("VPN_LOGIN"));
    ASSERT_TRUE(client->waitForMessages(2));
    EXPECT_EQ(client->words(), (QStringList { "READY", "READY" }));
}

TEST_F(DaemonEndpointTest, SecondClientIsForbiddenAndTheFirstStaysServed)
{
    DaemonEndpoint endpoint(suffix);
    QSignalSpy disconnected(&endpoint, &DaemonEndpoint::clientDisconnected);
    auto first = admittedClient();

    // The second connection arrives while the first is admitted. The short wait after the close
    // lets its FORBIDDEN be read before the words are checked.
    MessageClient second(socketPath(suffix));
    ASSERT_TRUE(second.waitForClose());
    QTest::qWait(50);
    EXPECT_EQ(second.words(), QStringList { "FORBIDDEN" });
    // The refused client must not be reported as a disconnect of the admitted one.
    EXPECT_EQ(disconnected.count(), 0);

    first->send(command("VPN_LOGIN"));
    ASSERT_TRUE(first->waitForMessages(2));
    EXPECT_EQ(first->words(), (QStringList { "READY", "READY" }));

    // Once the first client leaves and clientDisconnected fires, the slot is free and a new client
    // is admitted and kept open.
    first->socket.disconnectFromServer();
    ASSERT_TRUE(waitFor([&] { return disconnected.count() == 1; }));
    auto third = admittedClient();
    EXPECT_FALSE(third->closed);
}

TEST_F(DaemonEndpointTest, AClientThatHungUpYieldsToTheNextOneAtOnce)
{
    DaemonEndpoint endpoint(suffix);
    QSignalSpy connected(&endpoint, &DaemonEndpoint::clientConnected);
    QSignalSpy disconnected(&endpoint, &DaemonEndpoint::clientDisconnected);
    // The endpoint's QLocalServer is reached as a child so the test can force acceptance
    // synchronously with waitForNewConnection.
    auto* const server = endpoint.findChild<QLocalServer*>();
    ASSERT_NE(server, nullptr);
    auto client = admittedClient();
    int const rounds = 5;
    for (int round = 0; round < rounds; ++round) {
        // The next connection is taken before the event loop has seen the end of the last one.
        client->socket.abort();
        client = std::make_unique<MessageClient>(socketPath(suffix));
        // Accepts and announces it here; the endpoint takes it at once, so none stays pending.
        server->waitForNewConnection(5000);
        ASSERT_TRUE(client->waitForMessages(1));
        EXPECT_EQ(client->words(), QStringList { "READY" }) << "round " << round;
    }
    // One connect for the first client plus one per round, and one disconnect for each aborted
    // client, so 6 and 5.
    EXPECT_EQ(connected.count(), rounds + 1);
    EXPECT_EQ(disconnected.count(), rounds);

    // The last one is served, and its own end is reported once.
    client->send(command("VPN_LOGIN"));
    ASSERT_TRUE(client->waitForMessages(2));
    client->socket.disconnectFromServer();
    ASSERT_TRUE(waitFor([&] { return disconnected.count() == rounds + 1; }));
}

TEST_F(DaemonEndpointTest, EveryCommandReachesItsSignal)
{
    DaemonEndpoint endpoint(suffix);
    QSignalSpy connects(&endpoint, &DaemonEndpoint::connectReceived);
    QSignalSpy disconnects(&endpoint, &DaemonEndpoint::disconnectReceived);
    QSignalSpy logouts(&endpoint, &DaemonEndpoint::logoutReceived);
    QSignalSpy enables(&endpoint, &DaemonEndpoint::enableVPNKillSwitchReceived);
    QSignalSpy disables(&endpoint, &DaemonEndpoint::disableVPNKillSwitchReceived);
    QSignalSpy unknowns(&endpoint, &DaemonEndpoint::unknownReceived);
    auto client = admittedClient();

    // One record has a user name and password and one has neither; the bare one must reach the
    // signal with null strings in those two positions.
    OpenVPNConfigurationModel const full("u1", "Paris ✓", "client\n", "alice", "secret");
    OpenVPNConfigurationModel const bare("u2", "Tokyo", "client\n", std::nullopt, std::nullopt);
    client->send(command("VPN_CONNECT", { { "configuration", full.serialize() } }));
    client->send(command("VPN_CONNECT", { { "configuration", bare.serialize() } }));
    client->send(command("VPN_DISCONNECT"));
    client->send(command("VPN_LOGOUT"));
    // Client and endpoint share this process, so the expected process list puts the peer's pid,
    // getpid(), before the 1234 sent as clientProcessID.
    client->send(command("VPN_ENABLE_KILL_SWITCH",
        { { "clientProcessID", qint64(1234) }, { "domainsList", QStringList { "a.example", "b.example" } } }));
    client->send(command("VPN_DISABLE_KILL_SWITCH"));
    client->send(command("VPN_PING", { { "sequence", 7 } }));
    // Words match case-sensitively: lower-case vpn_logout goes to unknownReceived, and logouts
    // stays at 1.
    client->send(command("vpn_logout"));
    // Messages are handled in order, so once the second unknown arrives every earlier command has
    // reached its signal.
    ASSERT_TRUE(waitFor([&] { return unknowns.count() == 2; }));

    ASSERT_EQ(connects.count(), 2);
    EXPECT_EQ(connects.at(0), (QVariantList { "u1", "Paris ✓", "client\n", "alice", "secret" }));
    EXPECT_EQ(connects.at(1).mid(0, 3), (QVariantList { "u2", "Tokyo", "client\n" }));
    EXPECT_TRUE(connects.at(1).at(3).toString().isNull());
    EXPECT_TRUE(connects.at(1).at(4).toString().isNull());
    EXPECT_EQ(disconnects.count(), 1);
    EXPECT_EQ(logouts.count(), 1);
    ASSERT_EQ(enables.count(), 1);
    auto const processIDs = enables.at(0).at(0).value<QList<quint64>>();
    EXPECT_EQ(processIDs, (QList<quint64> { quint64(getpid()), 1234 }));
    EXPECT_EQ(enables.at(0).at(1).value<QList<QString>>(), (QList<QString> { "a.example", "b.example" }));
    EXPECT_EQ(disables.count(), 1);
    EXPECT_EQ(unknowns.at(0).at(0).toString(), "VPN_PING");
    EXPECT_EQ(unknowns.at(0).at(1).toMap(), command("VPN_PING", { { "sequence", 7 } }));
    EXPECT_EQ(unknowns.at(1).at(0).toString(), "vpn_logout");
    EXPECT_EQ(logouts.count(), 1);

    // The connect log names only the uid. The kill switch log lists the pids and the comma-joined
    // domains.
    EXPECT_EQ(countLogLines(QStringLiteral("[DAEMON] VPN_CONNECT('u1', ...) received")), 1);
    EXPECT_EQ(
        countLogLines(
            QStringLiteral("[DAEMON] VPN_ENABLE_KILL_SWITCH(%1, 1234, a.example,b.example) received").arg(getpid())),
        1);
    EXPECT_GE(countLogLines(QStringLiteral("[DAEMON] Unknown command VPN_PING received")), 1);
    EXPECT_GE(countLogLines(QStringLiteral("[DAEMON] Peer uid %1, pid %2").arg(getuid()).arg(getpid())), 1);
    EXPECT_FALSE(client->closed);
}

TEST_F(DaemonEndpointTest, InvalidConnectRecordIsAnsweredWithAnError)
{
    DaemonEndpoint endpoint(suffix);
    QSignalSpy connects(&endpoint, &DaemonEndpoint::connectReceived);
    auto client = admittedClient();

    // The broken records are a missing name, an empty configuration, a plain string instead of a
    // record, and no configuration at all.
    QVariantMap const withoutName { { "uid", "u1" }, { "configuration", "client\n" } };
    QVariantMap const emptyProfile { { "uid", "u1" }, { "name", "Paris" }, { "configuration", "" } };
    QVector<QVariantMap> const invalid {
        command("VPN_CONNECT", { { "configuration", withoutName } }),
        command("VPN_CONNECT", { { "configuration", emptyProfile } }),
        command("VPN_CONNECT", { { "configuration", "client\nremote 10.0.0.1\n" } }),
        command("VPN_CONNECT"),
    };
    for (QVariantMap const& message : invalid) {
        client->send(message);
    }
    // Index 0 is the READY greeting, so the four answers sit at indices 1 to 4.
    ASSERT_TRUE(client->waitForMessages(1 + invalid.size()));
    for (int index = 1; index <= invalid.size(); ++index) {
        QVariantMap const& answer = client->messages.at(index);
        EXPECT_EQ(answer.value("notification").toString(), "VPN_ERROR");
        EXPECT_EQ(answer.value("uid").toString(), QString());
        // Each bad record gets its own VPN_ERROR with an empty uid and is_auth_error false, and
        // none reaches connectReceived.
        EXPECT_EQ(answer.value("error").toString(), "Configuration is invalid");
        EXPECT_EQ(answer.value("is_auth_error"), QVariant(false));
    }
    EXPECT_EQ(connects.count(), 0);
}

TEST_F(DaemonEndpointTest, SendersDeliverEveryNotification)
{
    DaemonEndpoint endpoint(suffix);
    auto client = admittedClient();

    endpoint.sendVPNConnecting("u1");
    endpoint.sendVPNConnected("u1");
    endpoint.sendVPNDisconnecting("u1");
    endpoint.sendVPNDisconnected("u1");
    endpoint.sendVPNMessage("u1", "Соединение…");
    endpoint.sendVPNError("u1", "Auth failed", true);
    // 5000000000 does not fit in 32 bits, so the received delta checks that large counters survive
    // the trip.
    endpoint.sendVPNStatistics("u1", 5000000000ULL, 42);
    endpoint.sendVPNInformation("u1", "10.8.0.1");

    QVector<QVariantMap> const expected {
        { { "notification", "VPN_CONNECTING" }, { "uid", "u1" } },
        { { "notification", "VPN_CONNECTED" }, { "uid", "u1" } },
        { { "notification", "VPN_DISCONNECTING" }, { "uid", "u1" } },
        { { "notification", "VPN_DISCONNECTED" }, { "uid", "u1" } },
        { { "notification", "VPN_MESSAGE" }, { "uid", "u1" }, { "message", "Соединение…" } },
        { { "notification", "VPN_ERROR" }, { "uid", "u1" }, { "error", "Auth failed" }, { "is_auth_error", true } },
        { { "notification", "VPN_STATISTICS" }, { "uid", "u1" }, { "recv_delta", 5000000000ULL },
            { "sent_delta", 42 } },
        { { "notification", "VPN_INFORMATION" }, { "uid", "u1" }, { "server_ip_address", "10.8.0.1" } },
    };
    ASSERT_TRUE(client->waitForMessages(1 + expected.size()));
    for (int index = 0; index < expected.size(); ++index) {
        QVariantMap const& got = client->messages.at(index + 1);
        QVariantMap const& want = expected.at(index);
        // The key lists must match exactly, so a notification with an extra or a missing field
        // fails.
        EXPECT_EQ(got.keys(), want.keys()) << index;
        for (auto it = want.begin(); it != want.end(); ++it) {
            // JSON numbers come back as doubles or integers; compare what the reader will use.
            EXPECT_EQ(got.value(it.key()).toString(), it.value().toString()) << qPrintable(it.key());
        }
    }
}

TEST_F(DaemonEndpointTest, NotificationWithoutClientIsDroppedAndLogged)
{
    DaemonEndpoint endpoint(suffix);
    // The log may already hold such lines from earlier tests, so the check is on the increase of
    // exactly one.
    int const before = countLogLines(QStringLiteral("[DAEMON] Cannot send the notification VPN_STATISTICS"));
    endpoint.sendVPNStatistics("u1", 1, 2);
    EXPECT_EQ(countLogLines(QStringLiteral("[DAEMON] Cannot send the notification VPN_STATISTICS")), before + 1);
}

// Every finished or refused client must be released: a service runs for months.
TEST_F(DaemonEndpointTest, FinishedAndRefusedClientsAreReleased)
{
    DaemonEndpoint endpoint(suffix);
    // Twenty rounds of one admitted and one refused client, each closed, must leave no
    // QLocalSocket or MessagesStream children behind; a leak would make these lists grow.
    for (int round = 0; round < 20; ++round) {
        auto admitted = admittedClient();
        MessageClient refused(socketPath(suffix));
        ASSERT_TRUE(refused.waitForClose());
        admitted->socket.disconnectFromServer();
        ASSERT_TRUE(admitted->waitForClose());
        QTest::qWait(20);
    }
    ASSERT_TRUE(waitFor([&] { return endpoint.findChildren<QLocalSocket*>().size() == 0; }));
    EXPECT_EQ(endpoint.findChildren<MessagesStream*>().size(), 0);
    auto last = admittedClient();
    EXPECT_FALSE(last->closed);
}

TEST_F(DaemonEndpointTest, DestroyingTheEndpointClosesTheClient)
{
    auto endpoint = std::make_unique<DaemonEndpoint>(suffix);
    auto client = admittedClient();
    // Destroying the endpoint must close the admitted client's connection from the daemon side.
    endpoint.reset();
    EXPECT_TRUE(client->waitForClose());
}

// Each client is one stream holding its socket, owned by the endpoint alone: the endpoint's end
// frees the admitted client, a client released a moment ago and a refused one at once, without
// waiting for the event loop.
TEST_F(DaemonEndpointTest, DestroyingTheEndpointFreesEveryClientAtOnce)
{
    auto endpoint = std::make_unique<DaemonEndpoint>(suffix);
    QSignalSpy disconnected(endpoint.get(), &DaemonEndpoint::clientDisconnected);
    // Collects QPointers to every stream and its socket. A QPointer turns null when its object is
    // destroyed, which is how the test sees that each one was freed.
    auto const linksOf = [&] {
        QList<QPointer<QObject>> links;
        for (MessagesStream* stream : endpoint->findChildren<MessagesStream*>()) {
            links << QPointer<QObject>(stream) << QPointer<QObject>(stream->socket());
        }
        return links;
    };

    auto leaving = admittedClient();
    QList<QPointer<QObject>> links = linksOf();
    // One admitted client means one stream and one socket.
    ASSERT_EQ(links.size(), 2);
    ASSERT_FALSE(links.contains(nullptr));
    leaving->socket.disconnectFromServer();
    ASSERT_TRUE(disconnected.wait(5000));
    auto admitted = admittedClient();
    MessageClient refused(socketPath(suffix));
    // Waits only for the FORBIDDEN message, so the refused stream may still exist when the
    // endpoint is destroyed.
    ASSERT_TRUE(refused.waitForMessages(1));
    links << linksOf();

    endpoint.reset();
    EXPECT_TRUE(std::all_of(links.cbegin(), links.cend(), [](QPointer<QObject> const& link) { return link.isNull(); }));
    // Destroying the endpoint must not emit clientDisconnected for the admitted client; the only
    // count comes from the client that left.
    EXPECT_EQ(disconnected.count(), 1);
    EXPECT_TRUE(admitted->waitForClose());
}

// Whatever holds the path when the service starts, the service ends up listening, without
// following links out of the path.
TEST_F(DaemonEndpointTest, ReclaimsATakenPath)
{
    // A file outside the socket path that a removal following links would delete; it must survive
    // every row.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QFile precious(outside.filePath("precious"));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep");
    precious.close();

    struct Row
    {
        const char* label;
        std::function<void(QString const&)> occupy;
    };
    std::vector<Row> const rows {
        { "file",
            [](QString const& path) {
                QFile file(path);
                file.open(QIODevice::WriteOnly);
            } },
        { "empty directory", [](QString const& path) { QDir().mkpath(path); } },
        { "nested directories with a link out",
            [&](QString const& path) {
                QDir().mkpath(path + "/a/b/c");
                QFile file(path + "/a/b/c/file");
                file.open(QIODevice::WriteOnly);
                QFile::link(outside.path(), path + "/a/link");
            } },
        { "link to a directory", [&](QString const& path) { QFile::link(outside.path(), path); } },
        { "directory tree deeper than the removal goes",
            [](QString const& path) { QDir().mkpath(path + QString("/d").repeated(40)); } },
        { "socket nobody listens on",
            [](QString const& path) {
                // QLocalServer::close removes its socket file, so the file is renamed aside before
                // closing and put back after, leaving a socket file with no listener.
                QLocalServer stale;
                stale.listen(path);
                // Keep the file as a killed service would leave it.
                QFile::rename(path, path + ".keep");
                stale.close();
                QFile::rename(path + ".keep", path);
            } },
    };
    for (Row const& row : rows) {
        QString const rowSuffix = uniqueSuffix();
        QString const path = socketPath(rowSuffix);
        row.occupy(path);
        struct stat status
        {
        };
        // lstat confirms that the path is occupied without following a link to the outside
        // directory.
        ASSERT_EQ(lstat(QFile::encodeName(path).constData(), &status), 0) << row.label;
        {
            DaemonEndpoint endpoint(rowSuffix);
            MessageClient client(path);
            EXPECT_TRUE(client.waitForMessages(1, 2000)) << row.label;
            EXPECT_EQ(client.words(), QStringList { "READY" }) << row.label;
        }
        EXPECT_TRUE(QFile::exists(precious.fileName())) << row.label;
        // Clears whatever is left at the path so the next row starts clean.
        QDir(path).removeRecursively();
        QFile::remove(path);
        // What could not be removed was moved aside next to the path.
        QFileInfo const info(path);
        for (QString const& aside :
            info.dir().entryList({ info.fileName() + ".taken-*" }, QDir::AllEntries | QDir::System)) {
            QDir(info.dir().filePath(aside)).removeRecursively();
        }
    }
}

// A client's words reach the log on one line each, escaped and cut: no forged line, no endless one.
TEST_F(DaemonEndpointTest, OutsideTextIsLoggedEscapedAndCut)
{
    DaemonEndpoint endpoint(suffix);
    QSignalSpy unknowns(&endpoint, &DaemonEndpoint::unknownReceived);
    QSignalSpy connects(&endpoint, &DaemonEndpoint::connectReceived);
    auto client = admittedClient();
    // The forged text holds a newline followed by something shaped like a log line; unescaped, it
    // would start a line of its own.
    QString const forged = QStringLiteral("PING-%1\n00:00:00 [DAEMON] Peer uid 0, pid 1\n").arg(suffix);
    // 100000 characters after it make the unknown command word far longer than a logged line may
    // be.
    client->send(command(forged + QString(100000, QLatin1Char('x'))));
    OpenVPNConfigurationModel const record(
        (forged + QString(5000, QLatin1Char('u'))).toStdString(), "Paris", "client\n", std::nullopt, std::nullopt);
    client->send(
        command(ServiceProtocol::commandConnect, { { ServiceProtocol::commandConfigurationKey, record.serialize() } }));
    ASSERT_TRUE(waitFor([&] { return unknowns.count() == 1 && connects.count() == 1; }));

    QString const escaped = QStringLiteral("PING-%1\\n00:00:00 [DAEMON] Peer uid 0, pid 1\\n").arg(suffix);
    int found = 0;
    for (QString const& line : logLines()) {
        // A line starting with the forged text would mean a raw newline reached the log.
        EXPECT_FALSE(line.startsWith(QStringLiteral("00:00:00 [DAEMON] Peer uid 0"))) << qPrintable(line);
        if (line.contains(escaped)) {
            ++found;
            EXPECT_LT(line.size(), 400) << qPrintable(line.left(400));
            EXPECT_TRUE(line.contains(QStringLiteral("... (cut, "))) << qPrintable(line.left(400));
        }
    }
    // Two lines: one from the unknown command log and one from the connect log of the uid.
    EXPECT_EQ(found, 2);
}

// A hostile local client: nothing but its well-formed frames may come through, in order, and the
// service keeps serving.
TEST_F(DaemonEndpointTest, HostileClientOnlyGetsItsGoodFramesThrough)
{
    DaemonEndpoint endpoint(suffix);
    QSignalSpy unknowns(&endpoint, &DaemonEndpoint::unknownReceived);
    auto client = admittedClient();

    auto good = [&](int sequence) { return MessagesStream::serialize(command("PING", { { "sequence", sequence } })); };
    // Random bytes that never spell a marker, so they stay garbage.
    auto noise = [](int size) {
        QByteArray bytes(size, Qt::Uninitialized);
        // A fixed seed makes the noise the same on every run.
        QRandomGenerator generator(20261214);
        for (char& byte : bytes) {
            byte = static_cast<char>(generator.bounded(256));
            // Without any 'H' or 'T', the noise can never contain a HEAD or TAIL marker.
            if (byte == 'H' || byte == 'T') {
                byte = 'x';
            }
        }
        return bytes;
    };
    QByteArray const frame = good(0);
    // Drops the four-byte HEAD and TAIL markers, leaving the envelope between them.
    QByteArray const envelope = frame.mid(4, frame.size() - 8);
    QByteArray damaged = frame;
    // Flips bits in the middle byte, so the frame keeps its markers but no longer holds a valid
    // envelope.
    damaged[frame.size() / 2] = static_cast<char>(damaged[frame.size() / 2] ^ 0x5a);

    QVector<QByteArray> const pieces {
        good(1),
        noise(3000),
        good(2),
        "HEAD" + envelope.left(envelope.size() / 2) + "TAIL", // truncated envelope
        good(3),
        "HAED" + envelope + "TAIL", // bad opening marker
        good(4),
        damaged, // one flipped byte
        good(5),
        "HEADTAIL", // empty envelope
        MessagesStream::serialize(QVariantMap {}), // valid but not a command
        good(6),
        noise(70000), // more garbage than the reader keeps
        good(7),
    };
    for (QByteArray const& piece : pieces) {
        client->socket.write(piece);
        client->socket.flush();
        QTest::qWait(5);
    }
    // Eight unknowns: good frames 1 to 7 plus the empty map; every broken piece is dropped.
    ASSERT_TRUE(waitFor([&] { return unknowns.count() >= 8; }));

    // A frame that never ends: once it exceeds what a frame may hold, reading goes on.
    client->socket.write("HEAD" + noise(1200 * 1024));
    // No bytes left to write means the whole endless frame has been handed to the socket before
    // good(8) follows.
    ASSERT_TRUE(waitFor([&] { return client->socket.bytesToWrite() == 0; }));
    QTest::qWait(100);
    client->socket.write(good(8));
    ASSERT_TRUE(waitFor([&] { return unknowns.count() >= 9; }));
    QTest::qWait(50);

    QList<int> sequences;
    for (QList<QVariant> const& arguments : unknowns) {
        sequences.append(arguments.at(1).toMap().value("sequence").toInt());
    }
    // The empty map arrives too: it is a well-formed frame, just not a known command.
    EXPECT_EQ(sequences, (QList<int> { 1, 2, 3, 4, 5, 0, 6, 7, 8 }));

    // After all the garbage the client is still served and gets its READY.
    client->send(command("VPN_LOGIN"));
    ASSERT_TRUE(client->waitForMessages(2));
    EXPECT_EQ(client->words().last(), "READY");
}

} // namespace
