#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <string>

// Carries messages (maps of string keys to values) over one local socket in both directions.
// Each message is compact JSON, encrypted with Crypto, framed as "HEAD" + envelope + "TAIL".
// There is no length field and no escaping, so the writer makes sure an envelope never holds a
// marker, and the reader bounds what it buffers while it waits for a marker.
//
// The stream never deletes the socket itself; the service socket's two ends make the socket the
// stream's child, so their one owner deletes the two together. Once the socket ends (closed or
// failed) the stream is detached: it reads, writes and emits nothing more, and its owner deletes it.
class MessagesStream : public QObject
{
    Q_OBJECT

public:
    static const QByteArray _head;
    static const QByteArray _tail;

    // Bytes without any "HEAD" are discarded once this many have gathered.
    static constexpr int maxBytesWithoutHead = 65536;
    // A frame whose envelope grows beyond this without its "TAIL" is dropped. Far above the
    // largest legitimate message (a 256 KiB profile, JSON-escaped, plus the other fields).
    static constexpr int maxEnvelopeBytes = 1024 * 1024;

    // A peer that lets more than this much of our output pile up unread is cut off and treated
    // as closed: far above any real reply, and it bounds what a client that never reads costs.
    static constexpr qint64 maxPendingOutputBytes = 1024 * 1024;

    // What deserialize() returns.
    enum DecodeResult
    {
        FrameDropped = 0,
        MessageDecoded = 1,
        NeedMoreData = 2
    };

    // Where an incremental reader left off, so every byte is scanned for a marker once even
    // when a large frame trickles in. Belongs to one buffer; a fresh state fits any buffer.
    struct DecoderState
    {
        bool headAtFront = false; // the buffer starts with the "HEAD" of the awaited frame
        int scannedUpTo = 0; // where the next marker search starts
    };

    MessagesStream(QLocalSocket* socket, QObject* parent = nullptr);
    ~MessagesStream() override;

    void send(const QVariantMap& message);
    // The socket it carries messages over; null once detached.
    QLocalSocket* socket() const { return m_socket; }

    // The whole frame, or an empty array when encryption fails.
    static QByteArray serialize(const QVariantMap& message);
    // Takes at most one frame from the front of the buffer; returns a DecodeResult.
    static int deserialize(QByteArray& buffer, QVariantMap& message);
    static int deserialize(QByteArray& buffer, QVariantMap& message, DecoderState& state);

signals:
    void failed(QString error);
    void closed();
    void received(QVariantMap message);

public slots:
    void socketDisconnected();
    void socketError(QLocalSocket::LocalSocketError socketError);
    void socketReadyRead();

private:
    // Joined anew for every message and never kept.
    static std::string passPhrase();
    static int decodeEnvelope(QByteArray& envelope, QVariantMap& message);
    void detach();
    void abortOverloadedPeer();

    QLocalSocket* m_socket = nullptr;
    bool m_errorSeen = false;
    bool m_overloaded = false;
    QByteArray m_buffer;
    DecoderState m_decoderState;
};
