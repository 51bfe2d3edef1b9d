/*
 * Tests MessagesStream's framing and decoding, first on byte buffers and then over real local
 * sockets. serialize wraps a JSON object, encrypted into an envelope, between the HEAD and TAIL
 * markers. deserialize takes frames from the front of a buffer, keeps a DecoderState between
 * calls, and returns NeedMoreData, MessageDecoded or, for a dropped frame, another result. The
 * Decoder helper repeats the stream's read loop. The socket fixture pairs a client stream with a
 * server stream through a QLocalServer, whose streams report through the received, closed and
 * failed signals.
 */
#include "Crypto.h"
#include "LumatrelBuildSettings.h"
#include "MessagesStream.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Holds a string, a bool, an int, a nested map with non-ASCII text and a string list, so one round
// trip checks each of these kinds.
const QVariantMap sample { { QStringLiteral("command"), QStringLiteral("VPN_CONNECT") },
    { QStringLiteral("flag"), true }, { QStringLiteral("count"), 42 },
    { QStringLiteral("nested"), QVariantMap { { QStringLiteral("name"), QStringLiteral("Zürich — 東京") } } },
    { QStringLiteral("list"), QStringList { QStringLiteral("a"), QStringLiteral("b") } } };

// Envelopes built with this phrase decode as the stream's own do; the wrong-pass-phrase row shows
// that any other phrase makes the frame drop.
std::string streamPassPhrase()
{
    return std::string(LUMATREL_VERSION) + ":" + LUMATREL_PROVIDER_ID + ":" + LUMATREL_PLATFORM;
}

// Encrypts the raw bytes as given, so tests can wrap text that is no JSON object at all; a failed
// encrypt is recorded but the bytes are still returned.
QByteArray envelopeOf(const QByteArray& plain, const std::string& passPhrase = streamPassPhrase())
{
    std::vector<std::uint8_t> envelope;
    EXPECT_TRUE(Crypto::encrypt(passPhrase, plain.toStdString(), envelope));
    return QByteArray(reinterpret_cast<const char*>(envelope.data()), static_cast<int>(envelope.size()));
}

QByteArray frameOf(const QByteArray& envelope)
{
    // Puts the stream's own markers around any bytes, unchecked, so malformed frames can be built.
    return MessagesStream::_head + envelope + MessagesStream::_tail;
}

QVariantMap numbered(int number)
{
    // Distinct small messages, so tests can check which messages arrived and in what order.
    return { { QStringLiteral("notification"), QStringLiteral("VPN_STATISTICS") }, { QStringLiteral("n"), number } };
}

// Feeds chunks to the decoder the way the stream does after each read, and records what came out.
struct Decoder
{
    // Bytes not yet decoded stay here between feeds, as the stream's read buffer does.
    QByteArray buffer;
    MessagesStream::DecoderState state;
    std::vector<QVariantMap> messages;
    // Counts every result that is neither NeedMoreData nor MessageDecoded.
    int dropped = 0;

    void feed(const QByteArray& chunk)
    {
        buffer.append(chunk);
        // One chunk may complete several frames, so decoding repeats until the decoder asks for
        // more data.
        for (;;) {
            QVariantMap message;
            const int result = MessagesStream::deserialize(buffer, message, state);
            if (result == MessagesStream::NeedMoreData) {
                return;
            }
            if (result == MessagesStream::MessageDecoded) {
                messages.push_back(message);
            } else {
                ++dropped;
            }
        }
    }

    void feedInChunks(const QByteArray& bytes, int chunkSize)
    {
        // The last chunk may be shorter; mid clips it to the bytes that remain.
        for (int offset = 0; offset < bytes.size(); offset += chunkSize) {
            feed(bytes.mid(offset, chunkSize));
        }
    }
};

TEST(MessagesStreamFrame, IsHeadEnvelopeTailWithNoMarkerInside)
{
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(sample)).toJson(QJsonDocument::Compact);
    // A large message makes a stray marker in the cipher text likely enough to matter.
    const QVariantMap large { { QStringLiteral("configuration"), QString(262144, QLatin1Char('p')) } };
    // At 262144 characters the cipher text is long enough that a stray marker would be likely if
    // the envelope were not kept free of them.
    for (const QVariantMap& message : { sample, large }) {
        const QByteArray frame = MessagesStream::serialize(message);
        ASSERT_TRUE(frame.startsWith("HEAD"));
        ASSERT_TRUE(frame.endsWith("TAIL"));
        // The envelope is the frame without its two 4-byte markers.
        const QByteArray envelope = frame.mid(4, frame.size() - 8);
        EXPECT_FALSE(envelope.contains("HEAD"));
        EXPECT_FALSE(envelope.contains("TAIL"));
    }
    // The frame is the compact JSON plus 28 bytes of envelope and 8 bytes of markers: a 100-byte
    // JSON gives a 136-byte frame.
    EXPECT_EQ(MessagesStream::serialize(sample).size(), json.size() + 28 + 8);
}

TEST(MessagesStreamFrame, RoundTripsEveryValueKind)
{
    QByteArray buffer = MessagesStream::serialize(sample);
    QVariantMap message;
    ASSERT_EQ(MessagesStream::deserialize(buffer, message), MessagesStream::MessageDecoded);
    EXPECT_EQ(message, sample);
    // A decoded frame is removed from the buffer, leaving nothing behind.
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(MessagesStreamDecoder, AFrameSplitAnywhereDecodesOnceWhenItsTailArrives)
{
    const QByteArray frame = MessagesStream::serialize(numbered(1));
    // Every split point from 1 to size−1 is tried, including splits inside either marker.
    for (int split = 1; split < frame.size(); ++split) {
        Decoder decoder;
        decoder.feed(frame.left(split));
        EXPECT_TRUE(decoder.messages.empty()) << split;
        decoder.feed(frame.mid(split));
        ASSERT_EQ(decoder.messages.size(), 1u) << split;
        EXPECT_EQ(decoder.messages[0], numbered(1));
        EXPECT_EQ(decoder.dropped, 0);
    }
}

TEST(MessagesStreamDecoder, SeveralFramesInOneReadArriveInOrder)
{
    Decoder decoder;
    decoder.feed(MessagesStream::serialize(numbered(1)) + MessagesStream::serialize(numbered(2))
        + MessagesStream::serialize(numbered(3)));
    ASSERT_EQ(decoder.messages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(decoder.messages[i], numbered(i + 1));
    }
    EXPECT_TRUE(decoder.buffer.isEmpty());
}

TEST(MessagesStreamDecoder, BytesBeforeHeadAreDroppedAsSoonAsHeadIsSeen)
{
    const QByteArray frame = MessagesStream::serialize(numbered(7));
    Decoder decoder;
    // The TAIL inside the garbage comes before any HEAD, so it ends no frame; everything before
    // HEAD is discarded, leaving just the first 20 bytes of the frame.
    decoder.feed("garbage TAIL more garbage" + frame.left(20));
    EXPECT_EQ(decoder.buffer, frame.left(20));
    decoder.feed(frame.mid(20));
    ASSERT_EQ(decoder.messages.size(), 1u);
    EXPECT_EQ(decoder.messages[0], numbered(7));
}

TEST(MessagesStreamDecoder, BytesWithoutHeadAreKeptUpTo65535)
{
    Decoder decoder;
    // 65535 bytes without HEAD are kept; one more byte, making 65536, empties the buffer.
    decoder.feed(QByteArray(65535, 'x'));
    EXPECT_EQ(decoder.buffer.size(), 65535);
    decoder.feed("x");
    EXPECT_TRUE(decoder.buffer.isEmpty());

    // After that reset, 65535 junk bytes followed by a frame still yield the message.
    decoder.feed(QByteArray(65535, 'x') + MessagesStream::serialize(numbered(1)));
    EXPECT_EQ(decoder.messages.size(), 1u);
}

TEST(MessagesStreamDecoder, BadFramesAreDroppedAndTheNextOneArrives)
{
    const QByteArray good = MessagesStream::serialize(numbered(9));
    QByteArray tampered = envelopeOf("{\"a\":1}");
    // Flips the lowest bit of byte 15 inside the envelope; the decoder must drop the frame.
    tampered[15] = static_cast<char>(tampered[15] ^ 1);
    // Split after ten bytes by an inserted TAIL: the short first part fails to decode and counts
    // as one drop, and the rest, which has no HEAD, is discarded before the good frame's HEAD.
    const QByteArray cutByTail = envelopeOf("{\"command\":\"VPN_DISCONNECT\"}");

    const struct
    {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        { "empty envelope", frameOf(QByteArray()) },
        { "too short envelope", frameOf(QByteArray(27, 'e')) },
        { "json array", frameOf(envelopeOf("[1,2,3]")) },
        { "json string", frameOf(envelopeOf("\"text\"")) },
        { "not json", frameOf(envelopeOf("{\"a\":")) },
        { "wrong pass phrase", frameOf(envelopeOf("{\"a\":1}", "2.21.0:00000000000000000000:linux")) },
        { "tampered envelope", frameOf(tampered) },
        { "envelope holding TAIL", "HEAD" + cutByTail.left(10) + "TAIL" + cutByTail.mid(10) + "TAIL" },
    };
    // Each bad frame is followed by a good one: exactly one drop, the good message arrives, and
    // nothing is left over.
    for (const auto& row : rows) {
        Decoder decoder;
        decoder.feed(row.bytes + good);
        EXPECT_EQ(decoder.dropped, 1) << row.name;
        ASSERT_EQ(decoder.messages.size(), 1u) << row.name;
        EXPECT_EQ(decoder.messages[0], numbered(9)) << row.name;
        EXPECT_TRUE(decoder.buffer.isEmpty()) << row.name;
    }
}

TEST(MessagesStreamDecoder, AnEmptyObjectIsAMessage)
{
    Decoder decoder;
    // An encrypted "{}" is a valid message with no keys, not a drop.
    decoder.feed(frameOf(envelopeOf("{}")));
    ASSERT_EQ(decoder.messages.size(), 1u);
    EXPECT_TRUE(decoder.messages[0].isEmpty());
}

// All of these rows are larger than 1 MiB between the markers.
TEST(MessagesStreamDecoder, AnOversizedFrameIsDroppedAndTheNextOneArrives)
{
    const QByteArray good = MessagesStream::serialize(numbered(2));
    const struct
    {
        const char* name;
        QByteArray bytes;
        int chunk;
    } rows[] = {
        { "trickled, tail far behind", "HEAD" + QByteArray(3 * 1024 * 1024, 'x') + "TAIL" + good, 65536 },
        { "trickled, no tail at all", "HEAD" + QByteArray(1024 * 1024 + 1, 'x') + good, 65536 },
        { "in one piece", "HEAD" + QByteArray(1024 * 1024 + 1, 'x') + "TAIL" + good, 4 * 1024 * 1024 },
        { "in one piece, no tail at all", "HEAD" + QByteArray(2 * 1024 * 1024, 'x') + good, 4 * 1024 * 1024 },
    };
    for (const auto& row : rows) {
        Decoder decoder;
        int largestBuffer = 0;
        for (int offset = 0; offset < row.bytes.size(); offset += row.chunk) {
            decoder.feed(row.bytes.mid(offset, row.chunk));
            largestBuffer = std::max(largestBuffer, decoder.buffer.size());
        }
        // At least one drop, because the bytes after an abandoned frame may be dropped in more
        // than one step.
        EXPECT_GE(decoder.dropped, 1) << row.name;
        ASSERT_EQ(decoder.messages.size(), 1u) << row.name;
        EXPECT_EQ(decoder.messages[0], numbered(2)) << row.name;
        // With a 4 MiB chunk the buffer already holds more than the bound after one read, so only
        // the trickled rows check it: the buffer never exceeds maxEnvelopeBytes plus the 4-byte
        // HEAD plus one chunk, so an oversized frame is given up while it grows.
        if (row.chunk < 1024 * 1024) {
            EXPECT_LE(largestBuffer, MessagesStream::maxEnvelopeBytes + 4 + row.chunk) << row.name;
        }
    }
}

TEST(MessagesStreamDecoder, TheLargestLegitimateMessagePasses)
{
    // A 256 KiB profile full of characters that JSON escapes into two bytes each.
    QString profile;
    profile.reserve(262144);
    // The four characters quote, backslash, newline and tab each become two bytes in JSON, so
    // 262144 characters give 524288 bytes of JSON for the profile alone, which must still fit.
    while (profile.size() < 262144) {
        profile += QStringLiteral("\"\\\n\t");
    }
    const QVariantMap connect { { QStringLiteral("command"), QStringLiteral("VPN_CONNECT") },
        { QStringLiteral("configuration"),
            QVariantMap { { QStringLiteral("uid"), QStringLiteral("uid-1") },
                { QStringLiteral("name"), QStringLiteral("Name") }, { QStringLiteral("configuration"), profile },
                { QStringLiteral("username"), QStringLiteral("user") },
                { QStringLiteral("password"), QStringLiteral("secret") } } } };
    Decoder decoder;
    // 8192-byte chunks stand in for socket reads of a large message.
    decoder.feedInChunks(MessagesStream::serialize(connect), 8192);
    EXPECT_EQ(decoder.dropped, 0);
    ASSERT_EQ(decoder.messages.size(), 1u);
    EXPECT_EQ(decoder.messages[0], connect);
}

// Two streams over a real local socket pair, on a socket name inside a temporary folder.
class MessagesStreamSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        socketPath = temporary.filePath(QStringLiteral("stream.sock"));
        ASSERT_TRUE(server.listen(socketPath));
        client = std::make_unique<QLocalSocket>();
        // The client stream is attached before connecting, so it sees the connection from its
        // start.
        clientStream = std::make_unique<MessagesStream>(client.get());
        client->connectToServer(socketPath);
        ASSERT_TRUE(client->waitForConnected(5000));
        ASSERT_TRUE(server.waitForNewConnection(5000));
        // The accepted socket is a child of the server, which is why the fixture holds only a
        // plain pointer to it.
        serverSocket = server.nextPendingConnection();
        ASSERT_NE(serverSocket, nullptr);
        serverStream = std::make_unique<MessagesStream>(serverSocket);
    }

    // Writes raw bytes from the client and returns once the server has read them.
    void writeRaw(const QByteArray& bytes)
    {
        // The spy exists before the write so an early readyRead is not missed.
        QSignalSpy read(serverSocket, &QLocalSocket::readyRead);
        client->write(bytes);
        client->flush();
        ASSERT_TRUE(read.wait(5000));
    }

    QTemporaryDir temporary;
    QString socketPath;
    QLocalServer server;
    std::unique_ptr<QLocalSocket> client;
    std::unique_ptr<MessagesStream> clientStream;
    QLocalSocket* serverSocket = nullptr;
    std::unique_ptr<MessagesStream> serverStream;
};

TEST_F(MessagesStreamSocketTest, MessagesTravelBothWays)
{
    QSignalSpy atServer(serverStream.get(), &MessagesStream::received);
    clientStream->send(sample);
    ASSERT_TRUE(atServer.wait(5000));
    // The first argument of received is the decoded map.
    EXPECT_EQ(atServer.at(0).at(0).toMap(), sample);

    QSignalSpy atClient(clientStream.get(), &MessagesStream::received);
    serverStream->send(numbered(5));
    ASSERT_TRUE(atClient.wait(5000));
    EXPECT_EQ(atClient.at(0).at(0).toMap(), numbered(5));
}

TEST_F(MessagesStreamSocketTest, SplitAndBatchedFramesOverTheSocket)
{
    QSignalSpy received(serverStream.get(), &MessagesStream::received);
    const QByteArray first = MessagesStream::serialize(numbered(1));
    writeRaw(first.left(first.size() / 2));
    EXPECT_EQ(received.count(), 0);
    // The junk between two frames is dropped without losing the frames around it.
    writeRaw(first.mid(first.size() / 2) + MessagesStream::serialize(numbered(2)) + "junk"
        + MessagesStream::serialize(numbered(3)));
    // The frames may come in over several reads, so waiting goes on until all three have arrived.
    while (received.count() < 3) {
        ASSERT_TRUE(received.wait(5000));
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(received.at(i).at(0).toMap(), numbered(i + 1));
    }
}

TEST_F(MessagesStreamSocketTest, ThePeerClosingGivesClosedNotFailed)
{
    QSignalSpy closed(serverStream.get(), &MessagesStream::closed);
    QSignalSpy failed(serverStream.get(), &MessagesStream::failed);
    // A peer that closes normally makes the stream emit closed once and failed never.
    client->disconnectFromServer();
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(failed.count(), 0);

    // Detached: later errors and sends are ignored.
    serverStream->socketError(QLocalSocket::UnknownSocketError);
    // After closed the stream is detached, so this send writes nothing and emits nothing.
    serverStream->send(sample);
    EXPECT_EQ(failed.count(), 0);
}

// A peer that keeps asking and never reads: its replies pile up only to a bound, then it is cut off.
TEST_F(MessagesStreamSocketTest, APeerThatNeverReadsIsCutOffOnceItsRepliesPileUp)
{
    // A plain socket that never reads, so the server's writes fill the kernel buffer and then pile
    // up in the QLocalSocket.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(server.waitForNewConnection(5000));
    QLocalSocket* socket = server.nextPendingConnection();
    ASSERT_NE(socket, nullptr);
    MessagesStream stream(socket);
    QSignalSpy closed(&stream, &MessagesStream::closed);
    QSignalSpy failed(&stream, &MessagesStream::failed);

    const QVariantMap reply { { QStringLiteral("notification"), QStringLiteral("VPN_MESSAGE") },
        { QStringLiteral("message"), QString(64 * 1024, QLatin1Char('x')) } };
    // Each reply is a 64 KiB message, so 200 sends of it would be about 12.8 MiB.
    const qint64 frameBytes = MessagesStream::serialize(reply).size();
    int sent = 0;
    for (; sent < 200 && closed.isEmpty(); ++sent) {
        stream.send(reply);
        // Checked after every send: the pending output never passes the bound by more than one
        // frame.
        EXPECT_LE(socket->bytesToWrite(), MessagesStream::maxPendingOutputBytes + frameBytes);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(closed.count() == 1 || closed.wait(5000));
    EXPECT_LT(sent, 200);
    // Being cut off for piling up replies ends with closed, not failed.
    EXPECT_EQ(failed.count(), 0);
    ::close(silent);
}

TEST_F(MessagesStreamSocketTest, AnErrorOnAConnectedSocketGivesFailedWithItsText)
{
    QSignalSpy closed(serverStream.get(), &MessagesStream::closed);
    QSignalSpy failed(serverStream.get(), &MessagesStream::failed);
    // Calls the error slot directly: failed carries the socket's errorString, and the socket is
    // left unconnected.
    serverStream->socketError(QLocalSocket::SocketAccessError);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), serverSocket->errorString());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(serverSocket->state(), QLocalSocket::UnconnectedState);
}

TEST_F(MessagesStreamSocketTest, DestroyingTheStreamAbortsButKeepsTheSocket)
{
    QSignalSpy clientClosed(clientStream.get(), &MessagesStream::closed);
    // Destroying the stream aborts the connection but leaves the socket object in place, and the
    // peer's stream sees closed.
    serverStream.reset();
    EXPECT_EQ(serverSocket->state(), QLocalSocket::UnconnectedState);
    ASSERT_TRUE(clientClosed.wait(5000));
}

TEST_F(MessagesStreamSocketTest, AReceiverMayDeleteTheStreamMidRead)
{
    int count = 0;
    // The receiver destroys the stream during the first received; the second frame in the same
    // read must not be delivered.
    QObject::connect(serverStream.get(), &MessagesStream::received, [&] {
        ++count;
        serverStream.reset();
    });
    writeRaw(MessagesStream::serialize(numbered(1)) + MessagesStream::serialize(numbered(2)));
    EXPECT_EQ(count, 1);
}

TEST(MessagesStreamConnecting, AFailedConnectEmitsNothing)
{
    QTemporaryDir temporary;
    QLocalSocket socket;
    MessagesStream stream(&socket);
    QSignalSpy closed(&stream, &MessagesStream::closed);
    QSignalSpy failed(&stream, &MessagesStream::failed);
    int socketErrors = 0;
    QObject::connect(&socket, &QLocalSocket::errorOccurred, [&] { ++socketErrors; });
    socket.connectToServer(temporary.filePath(QStringLiteral("nobody-listens")));
    // Waits for the socket's own error, so the stream has had its chance to react.
    ASSERT_TRUE(QTest::qWaitFor([&] { return socketErrors > 0; }, 5000));
    // A connect that never succeeded is neither closed nor failed.
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(failed.count(), 0);
}

} // namespace
