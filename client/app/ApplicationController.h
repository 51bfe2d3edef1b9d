#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

class LocalSocketAddress;
class QLocalServer;

// Both ends of the command channel of the desktop program. Inside the primary instance an object
// of this class serves the command socket; the static senders are used by the short-lived
// processes: a second instance asks for the window, the tray probe reports the system tray.
//
// The socket lives in the user's private runtime folder (UserRuntimeFolder), so only this user's
// processes reach it. Both ends name it alike (LocalSocketAddress), through its folder when its
// path is too long for a local socket's address.
// Each connection carries one encrypted command frame. The server acts on it and answers with a
// frame of its own on the next turn of its event loop, then closes the connection: an instance that
// is quitting (its event loop has stopped) closes it unanswered, so the sender knows that nobody will
// act on its command. An instance of an older version closes it unanswered as well.
class ApplicationController : public QObject
{
    Q_OBJECT

public:
    static const QString commandTypeKey;
    static const QString commandShowWindow;
    static const QString commandSystemTrayIconAvailable;
    static const QString commandSystemTrayIconUnavailable;
    // The answer: {answerKey: answerTaken}.
    static const QString answerKey;
    static const QString answerTaken;

    // How one command fared.
    enum class Delivery
    {
        Taken, // the server answered that it took it
        ClosedUnanswered, // the frame went out whole and the server closed the connection without answering
        NotDelivered // nobody listening, a socket error, or no close within the time
    };

    // How long a sender waits for the server to take its command and close the connection, unless
    // it is given a time of its own.
    static constexpr int deliveryTimeoutMs = 1000;

    // Starts serving the command socket whose name ends with `name` (tests pass their own).
    ApplicationController(const QString& name, QObject* parent = nullptr);
    ~ApplicationController() override;

    void processCommand(const QVariantMap& command);
    bool isListening() const;

    // The socket's path: the user's runtime folder, the program's key and `name`; empty when the
    // runtime folder is not available.
    static QString serverPath(const QString& name);

    // Delivers one command. Blocks in a local event loop for at most `timeoutMs`.
    static Delivery deliverCommand(const QString& name, const QVariantMap& command, int timeoutMs = deliveryTimeoutMs);
    // True when the frame was written and the server then answered or closed the connection.
    static bool sendCommand(const QString& name, const QVariantMap& command, int timeoutMs = deliveryTimeoutMs);
    static bool fireShowWindow(const QString& name);
    static bool fireSystemTrayIconAvailable(const QString& name);
    static bool fireSystemTrayIconUnavailable(const QString& name);

signals:
    void showWindowReceived();
    void systemTrayIconAvailableReceived();
    void systemTrayIconUnavailableReceived();

private:
    void acceptConnections();

    QLocalServer* server;
    // Outlives the server's listening (see the destructor).
    std::unique_ptr<LocalSocketAddress> serverAddress;
};
