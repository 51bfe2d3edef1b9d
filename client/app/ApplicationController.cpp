#include "ApplicationController.h"

#include "LocalSocketAddress.h"
#include "LoggerManager.h"
#include "LumatrelBuildSettings.h"
#include "MessagesStream.h"
#include "UserRuntimeFolder.h"

#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <optional>

const QString ApplicationController::commandTypeKey = QStringLiteral("command");
const QString ApplicationController::commandShowWindow = QStringLiteral("show_window");
const QString ApplicationController::commandSystemTrayIconAvailable = QStringLiteral("system_tray_icon_available");
const QString ApplicationController::commandSystemTrayIconUnavailable = QStringLiteral("system_tray_icon_unavailable");
const QString ApplicationController::answerKey = QStringLiteral("answer");
const QString ApplicationController::answerTaken = QStringLiteral("taken");

namespace {

const QString logCategory = QStringLiteral("CLIENT");

void logDebug(const QString& message)
{
    if (LoggerManager* logger = LoggerManager::instance()) {
        logger->logDebug(logCategory, message);
    }
}

} // namespace

ApplicationController::ApplicationController(const QString& name, QObject* parent)
    : QObject(parent)
    , server(new QLocalServer(this))
{
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &ApplicationController::acceptConnections);

    // Listening replaces a socket that an earlier run of this user left behind.
    const QString path = serverPath(name);
    if (path.isEmpty()) {
        logDebug(QStringLiteral("Cannot listen for commands: no runtime folder"));
        return;
    }
    serverAddress = std::make_unique<LocalSocketAddress>(path);
    if (serverAddress->name().isEmpty()) {
        logDebug(QStringLiteral("Cannot listen for commands on %1: %2").arg(path, serverAddress->errorString()));
    } else if (server->listen(serverAddress->name())) {
        logDebug(QStringLiteral("Listening for commands on %1").arg(path));
    } else {
        logDebug(QStringLiteral("Cannot listen for commands on %1: %2").arg(path, server->errorString()));
    }
}

ApplicationController::~ApplicationController()
{
    // The server removes its socket by the name it listened on, which may lead through the folder
    // descriptor that serverAddress holds: it closes while that is still open.
    server->close();
}

bool ApplicationController::isListening() const
{
    return server->isListening();
}

QString ApplicationController::serverPath(const QString& name)
{
    return UserRuntimeFolder::filePath(QStringLiteral(LUMATREL_CLIENT_INSTANCE_KEY) + name);
}

void ApplicationController::acceptConnections()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        // The socket belongs to its stream: whichever way the connection ends, one deletion of
        // the stream aborts and frees both.
        auto* stream = new MessagesStream(socket, server);
        socket->setParent(stream);
        connect(stream, &MessagesStream::received, this, [this, stream](QVariantMap message) {
            // One command a connection.
            disconnect(stream, &MessagesStream::received, this, nullptr);
            processCommand(message);
            // Answered only if the event loop turns once more: once the program has begun to quit,
            // it does not, and the connection is closed unanswered when the server goes.
            QMetaObject::invokeMethod(
                stream,
                [stream] {
                    stream->send({ { answerKey, answerTaken } });
                    // Handed to the kernel before the close, which would drop what is still buffered.
                    if (QLocalSocket* connection = stream->socket()) {
                        connection->flush();
                    }
                    stream->deleteLater();
                },
                Qt::QueuedConnection);
        });
        connect(stream, &MessagesStream::closed, stream, &QObject::deleteLater);
        connect(stream, &MessagesStream::failed, stream, &QObject::deleteLater);
        // A socket that closed before the stream was attached reports nothing more.
        if (socket->state() != QLocalSocket::ConnectedState) {
            stream->deleteLater();
        }
    }
}

void ApplicationController::processCommand(const QVariantMap& command)
{
    const QString word = command.value(commandTypeKey).toString();
    if (word == commandShowWindow) {
        logDebug(QStringLiteral("Command received: %1").arg(word));
        emit showWindowReceived();
    } else if (word == commandSystemTrayIconAvailable) {
        logDebug(QStringLiteral("Command received: %1").arg(word));
        emit systemTrayIconAvailableReceived();
    } else if (word == commandSystemTrayIconUnavailable) {
        logDebug(QStringLiteral("Command received: %1").arg(word));
        emit systemTrayIconUnavailableReceived();
    } else {
        logDebug(QStringLiteral("Unknown command ignored"));
    }
}

ApplicationController::Delivery ApplicationController::deliverCommand(
    const QString& name, const QVariantMap& command, int timeoutMs)
{
    const QString path = serverPath(name);
    const QByteArray frame = MessagesStream::serialize(command);
    if (path.isEmpty() || frame.isEmpty()) {
        return Delivery::NotDelivered;
    }
    const LocalSocketAddress address(path);
    if (address.name().isEmpty()) {
        return Delivery::NotDelivered;
    }

    std::optional<Delivery> outcome;
    qint64 written = 0;
    QByteArray received;
    QEventLoop loop;
    QTimer timer;
    QLocalSocket socket;

    // The first outcome counts; an outcome reached before the loop runs (no server: the error is
    // reported from inside connectToServer) ends the call without waiting.
    auto settle = [&](Delivery result) {
        if (!outcome) {
            outcome = result;
            loop.quit();
        }
    };
    auto readAnswer = [&] {
        received += socket.readAll();
        QVariantMap answer;
        int result = MessagesStream::NeedMoreData;
        while ((result = MessagesStream::deserialize(received, answer)) != MessagesStream::NeedMoreData) {
            if (result == MessagesStream::MessageDecoded && answer.value(answerKey).toString() == answerTaken) {
                settle(Delivery::Taken);
            }
        }
    };
    // The answer may arrive together with the close: it is read first.
    auto closedByServer = [&] {
        readAnswer();
        settle(written >= frame.size() ? Delivery::ClosedUnanswered : Delivery::NotDelivered);
    };

    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] { settle(Delivery::NotDelivered); });
    QObject::connect(&socket, &QLocalSocket::connected, [&] { socket.write(frame); });
    QObject::connect(&socket, &QLocalSocket::bytesWritten, [&](qint64 bytes) { written += bytes; });
    QObject::connect(&socket, &QLocalSocket::readyRead, readAnswer);
    QObject::connect(&socket, &QLocalSocket::disconnected, closedByServer);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, [&](QLocalSocket::LocalSocketError error) {
        if (error == QLocalSocket::PeerClosedError) {
            closedByServer();
        } else {
            settle(Delivery::NotDelivered);
        }
    });

    timer.start(timeoutMs);
    socket.connectToServer(address.name(), QIODevice::ReadWrite);
    if (!outcome) {
        loop.exec();
    }
    timer.stop();
    QObject::disconnect(&socket, nullptr, nullptr, nullptr);
    socket.abort();
    return *outcome;
}

bool ApplicationController::sendCommand(const QString& name, const QVariantMap& command, int timeoutMs)
{
    return deliverCommand(name, command, timeoutMs) != Delivery::NotDelivered;
}

bool ApplicationController::fireShowWindow(const QString& name)
{
    return sendCommand(name, { { commandTypeKey, commandShowWindow } });
}

bool ApplicationController::fireSystemTrayIconAvailable(const QString& name)
{
    return sendCommand(name, { { commandTypeKey, commandSystemTrayIconAvailable } });
}

bool ApplicationController::fireSystemTrayIconUnavailable(const QString& name)
{
    return sendCommand(name, { { commandTypeKey, commandSystemTrayIconUnavailable } });
}
