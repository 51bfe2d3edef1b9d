#pragma once

// A service that speaks only the framing: it greets with whatever version a test gives and sends any
// notification, so the client side can meet what the real service never sends.
#include "DaemonEndpoint.h"
#include "LinkTestSupport.h"
#include "MessagesStream.h"
#include "ServiceProtocol.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <memory>

class RawLinkService
{
public:
    explicit RawLinkService(QString const& suffix)
    {
        server.listen(LinkTestSupport::socketPath(suffix));
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* socket = server.nextPendingConnection()) {
                stream = std::make_unique<MessagesStream>(socket, nullptr);
                QObject::connect(stream.get(), &MessagesStream::received, [this](QVariantMap message) {
                    commands << message.value(ServiceProtocol::commandTypeKey).toString();
                });
            }
        });
    }

    bool waitForClient()
    {
        return LinkTestSupport::waitFor([&] { return stream != nullptr; });
    }

    void send(QString const& word, QVariantMap message = {})
    {
        message.insert(ServiceProtocol::notificationTypeKey, word);
        stream->send(message);
    }

    void sendReady(QString const& version)
    {
        send(ServiceProtocol::notificationReady, { { ServiceProtocol::notificationVersionKey, version } });
    }

    QLocalServer server;
    std::unique_ptr<MessagesStream> stream;
    QStringList commands;
};
