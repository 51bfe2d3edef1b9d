// Prints round trips per second and p50/p99 latency of the message stream over a real local
// socket: a client sends a message, a server on its own thread answers with a small
// notification, and the client waits for that answer. Two messages: a small command and a
// connect command carrying a 256 KiB profile. Also prints how long the decoder takes when a
// 256 KiB frame trickles in by small reads.
#include "Crypto.h"
#include "MessagesStream.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The server answers every message with this one map, so each round trip ends on the same small
// frame whatever the client sent.
const QVariantMap reply { { QStringLiteral("notification"), QStringLiteral("VPN_CONNECTING") },
    { QStringLiteral("uid"), QStringLiteral("configuration-uid") } };

QVariantMap smallCommand()
{
    return { { QStringLiteral("command"), QStringLiteral("VPN_DISCONNECT") } };
}

// Appends the line until the profile reaches 262144 characters, then truncates the last, partial
// copy, so the text is exactly 256 Ki characters. The serialized frame is larger because it also
// carries the other members; main prints its size.
QVariantMap connectCommand()
{
    QString profile;
    const QString line = QStringLiteral("remote vpn.example.net 1194 udp\n");
    while (profile.size() < 262144) {
        profile += line;
    }
    profile.truncate(262144);
    return { { QStringLiteral("command"), QStringLiteral("VPN_CONNECT") },
        { QStringLiteral("configuration"),
            QVariantMap { { QStringLiteral("uid"), QStringLiteral("configuration-uid") },
                { QStringLiteral("name"), QStringLiteral("Amsterdam") }, { QStringLiteral("configuration"), profile },
                { QStringLiteral("username"), QStringLiteral("user") },
                { QStringLiteral("password"), QStringLiteral("password") } } } };
}

// Takes the values by value and sorts the copy. The rate is the count over the summed seconds;
// 2000 trips totalling 1e9 ns give 2000 round trips/s. A percentile is the element at fraction *
// size, capped at size - 1: for 2000 values p50 is index 1000 and p99 is index 1980, and for 300
// values p99 is index 297.
void printFigures(const char* name, std::vector<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    qint64 total = 0;
    for (qint64 value : nanoseconds) {
        total += value;
    }
    const auto percentile = [&](double fraction) {
        const std::size_t index
            = std::min(nanoseconds.size() - 1, static_cast<std::size_t>(fraction * nanoseconds.size()));
        return nanoseconds[index] / 1e6;
    };
    std::printf("%-28s %6zu round trips  %9.1f round trips/s  p50 %8.3f ms  p99 %8.3f ms\n", name, nanoseconds.size(),
        nanoseconds.size() / (total / 1e9), percentile(0.50), percentile(0.99));
}

// Reuses one event loop: the received signal quits it, so each exec() returns once the server's
// answer has been decoded. Each sample spans the send to that moment.
std::vector<qint64> measureRoundTrips(MessagesStream& stream, const QVariantMap& message, int count)
{
    QEventLoop loop;
    // The connection is made before the first exec(), so an answer that arrives during the loop
    // always ends it.
    QObject::connect(&stream, &MessagesStream::received, &loop, &QEventLoop::quit);
    std::vector<qint64> nanoseconds;
    nanoseconds.reserve(static_cast<std::size_t>(count));
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        timer.start();
        stream.send(message);
        loop.exec();
        nanoseconds.push_back(timer.nsecsElapsed());
    }
    return nanoseconds;
}

// Feeds the serialized frame into the buffer readSize bytes at a time, with a shorter last chunk
// taken from the remainder. One DecoderState carries partial progress across calls. With 64-byte
// reads a frame of about 256 KiB takes roughly 4100 appends, so the figure shows the cost of
// re-entering the decoder on small reads.
void measureTrickle(const QVariantMap& message, int readSize)
{
    const QByteArray frame = MessagesStream::serialize(message);
    QByteArray buffer;
    MessagesStream::DecoderState state;
    QElapsedTimer timer;
    timer.start();
    int decoded = 0;
    for (int offset = 0; offset < frame.size(); offset += readSize) {
        buffer.append(frame.constData() + offset, std::min(readSize, frame.size() - offset));
        QVariantMap out;
        // Drains every complete message in the buffer before the next chunk is appended; anything
        // other than NeedMoreData counts as one decoded message.
        while (MessagesStream::deserialize(buffer, out, state) != MessagesStream::NeedMoreData) {
            ++decoded;
        }
    }
    std::printf("decoder, %d KiB frame in %d-byte reads: %.3f ms (%d message)\n", frame.size() / 1024, readSize,
        timer.nsecsElapsed() / 1e6, decoded);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    Crypto::initialize();

    QTemporaryDir folder;
    const QString socketPath = folder.filePath(QStringLiteral("bench.sock"));

    QThread serverThread;
    serverThread.start();
    // The server has no parent and is moved to the already running thread, so its slots and the
    // sockets it accepts run there, apart from the client on the main thread.
    auto* server = new QLocalServer;
    server->moveToThread(&serverThread);
    bool listening = false;
    // BlockingQueuedConnection makes main wait until the lambda has run on the server thread. This
    // keeps the by-reference capture valid and ensures listening is set before it is tested below.
    QMetaObject::invokeMethod(
        server,
        [&] {
            listening = server->listen(socketPath);
            QObject::connect(server, &QLocalServer::newConnection, server, [server] {
                QLocalSocket* socket = server->nextPendingConnection();
                // The stream is parented to the socket, which the server returns as its own child,
                // so deleting the server at shutdown also deletes every accepted socket and
                // stream.
                auto* stream = new MessagesStream(socket, socket);
                QObject::connect(
                    stream, &MessagesStream::received, stream, [stream](const QVariantMap&) { stream->send(reply); });
            });
        },
        Qt::BlockingQueuedConnection);
    if (!listening) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(socketPath));
        return 1;
    }

    QLocalSocket socket;
    // The client stream lives on the main thread; its answers are delivered only while
    // measureRoundTrips runs the event loop.
    MessagesStream stream(&socket);
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(5000)) {
        std::fprintf(stderr, "cannot connect to %s\n", qPrintable(socketPath));
        return 1;
    }

    const QVariantMap connect = connectCommand();
    std::printf("frame sizes: small command %d bytes, connect command %d bytes\n",
        MessagesStream::serialize(smallCommand()).size(), MessagesStream::serialize(connect).size());
    // The warm-up samples are discarded, so the first connection and allocation costs stay out of
    // the figures.
    measureRoundTrips(stream, smallCommand(), 50); // warm-up
    printFigures("small command", measureRoundTrips(stream, smallCommand(), 2000));
    printFigures("256 KiB connect command", measureRoundTrips(stream, connect, 300));
    measureTrickle(connect, 64);
    measureTrickle(connect, 4096);

    // The client is aborted first, then the server is deleted on its own thread, where its objects
    // live. The blocking call finishes that before the thread is told to quit and is joined.
    socket.abort();
    QMetaObject::invokeMethod(
        server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
