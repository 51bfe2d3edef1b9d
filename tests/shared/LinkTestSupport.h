#pragma once

// Helpers for the tests of the two endpoints: private socket names, waiting on the event loop,
// reading this test program's log and a plain client that speaks the framed protocol.
#include "LoggerManager.h"
#include "LumatrelBuildSettings.h"
#include "MessagesStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTest>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <unistd.h>

namespace LinkTestSupport {

// Appended to the service socket path, so no test ever reaches an installed service.
inline QString uniqueSuffix()
{
    static int counter = 0;
    return QStringLiteral(".test-%1-%2").arg(getpid()).arg(++counter);
}

inline QString socketPath(QString const& suffix)
{
    return QStringLiteral(LUMATREL_DAEMON_SOCKET) + suffix;
}

// Runs the event loop until the condition holds; false when it still fails after the time-out.
inline bool waitFor(std::function<bool()> const& condition, int timeoutMs = 5000)
{
    for (int waited = 0; !condition(); waited += 10) {
        if (waited >= timeoutMs) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

// Every line this test program has logged so far (the test main logs into a temporary folder).
inline QStringList logLines()
{
    QStringList lines;
    QDir const folder(LoggerManager::logFolders().value(0));
    for (QString const& name : folder.entryList({ LoggerManager::fileName + QStringLiteral(".*.log") }, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            lines += QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
    }
    return lines;
}

inline int countLogLines(QString const& text)
{
    int count = 0;
    for (QString const& line : logLines()) {
        count += line.endsWith(text) ? 1 : 0;
    }
    return count;
}

// A bare client of the framed protocol that records what the other side sends.
class MessageClient
{
public:
    explicit MessageClient(QString const& path)
        : stream(&socket, nullptr)
    {
        QObject::connect(&stream, &MessagesStream::received, [this](QVariantMap message) { messages.append(message); });
        QObject::connect(&socket, &QLocalSocket::disconnected, [this] { closed = true; });
        socket.connectToServer(path);
    }

    bool waitForMessages(int count, int timeoutMs = 5000)
    {
        return waitFor([&] { return messages.size() >= count; }, timeoutMs);
    }

    bool waitForClose(int timeoutMs = 5000)
    {
        return waitFor([&] { return closed; }, timeoutMs);
    }

    QStringList words(QString const& key = QStringLiteral("notification")) const
    {
        QStringList result;
        for (QVariantMap const& message : messages) {
            result.append(message.value(key).toString());
        }
        return result;
    }

    void send(QVariantMap const& message) { stream.send(message); }

    QLocalSocket socket;
    MessagesStream stream;
    QVector<QVariantMap> messages;
    bool closed = false;
};

} // namespace LinkTestSupport
