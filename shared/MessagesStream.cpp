#include "MessagesStream.h"

#include "Crypto.h"
#include "LumatrelBuildSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <algorithm>
#include <vector>

const QByteArray MessagesStream::_head = QByteArrayLiteral("HEAD");
const QByteArray MessagesStream::_tail = QByteArrayLiteral("TAIL");

namespace {

constexpr int markerLength = 4;
// A marker may be split across two reads: resume each search this far before the end.
constexpr int markerOverlap = markerLength - 1;
// A fresh IV makes a marker inside an envelope vanish; the chance of one per encryption is
// about length / 2^31, so running out of attempts means the encryption itself is failing.
constexpr int maxEncryptionAttempts = 64;

void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty()) {
        Crypto::secure_memzero(bytes.data(), static_cast<std::size_t>(bytes.size()));
    }
    bytes.clear();
}

void wipe(std::vector<std::uint8_t>& bytes)
{
    Crypto::secure_memzero(bytes.data(), bytes.size());
    bytes.clear();
}

bool holdsMarker(const std::vector<std::uint8_t>& envelope)
{
    const QByteArray view
        = QByteArray::fromRawData(reinterpret_cast<const char*>(envelope.data()), static_cast<int>(envelope.size()));
    return view.contains(MessagesStream::_head) || view.contains(MessagesStream::_tail);
}

} // namespace

MessagesStream::MessagesStream(QLocalSocket* socket, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
{
    connect(m_socket, &QLocalSocket::disconnected, this, &MessagesStream::socketDisconnected);
    connect(m_socket, &QLocalSocket::errorOccurred, this, &MessagesStream::socketError);
    connect(m_socket, &QLocalSocket::readyRead, this, &MessagesStream::socketReadyRead);
}

MessagesStream::~MessagesStream()
{
    if (m_socket) {
        // Disconnected first: the abort must not call back into a stream being destroyed.
        QLocalSocket* socket = m_socket;
        detach();
        socket->abort();
    }
    wipe(m_buffer);
}

std::string MessagesStream::passPhrase()
{
    return QStringLiteral("%1:%2:%3")
        .arg(QStringLiteral(LUMATREL_VERSION), QStringLiteral(LUMATREL_PROVIDER_ID), QStringLiteral(LUMATREL_PLATFORM))
        .toStdString();
}

void MessagesStream::send(const QVariantMap& message)
{
    if (!m_socket || m_overloaded) {
        return;
    }
    if (m_socket->bytesToWrite() > maxPendingOutputBytes) {
        // Aborted from the event loop: the close it reports must not reach our sender's caller
        // while that is still in the middle of its work.
        m_overloaded = true;
        QMetaObject::invokeMethod(this, &MessagesStream::abortOverloadedPeer, Qt::QueuedConnection);
        return;
    }
    QByteArray frame = serialize(message);
    if (!frame.isEmpty()) {
        m_socket->write(frame);
    }
    wipe(frame);
}

QByteArray MessagesStream::serialize(const QVariantMap& message)
{
    QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(message)).toJson(QJsonDocument::Compact);
    std::string plain(json.constData(), static_cast<std::size_t>(json.size()));
    wipe(json);

    // The frame has no length field, so an envelope holding a marker would be cut by the
    // reader; encrypting again under a fresh IV gives other bytes.
    std::vector<std::uint8_t> envelope;
    bool encrypted = false;
    for (int attempt = 0; attempt < maxEncryptionAttempts && !encrypted; ++attempt) {
        encrypted = Crypto::encrypt(passPhrase(), plain, envelope) && !holdsMarker(envelope);
    }
    Crypto::secure_memzero(plain.data(), plain.size());

    QByteArray frame;
    if (encrypted) {
        frame.reserve(static_cast<int>(envelope.size()) + 2 * markerLength);
        frame.append(_head);
        frame.append(reinterpret_cast<const char*>(envelope.data()), static_cast<int>(envelope.size()));
        frame.append(_tail);
    }
    wipe(envelope);
    return frame;
}

int MessagesStream::deserialize(QByteArray& buffer, QVariantMap& message)
{
    DecoderState state;
    return deserialize(buffer, message, state);
}

int MessagesStream::deserialize(QByteArray& buffer, QVariantMap& message, DecoderState& state)
{
    if (buffer.size() < 2 * markerLength) {
        return NeedMoreData;
    }

    if (!state.headAtFront) {
        const int head = buffer.indexOf(_head, state.scannedUpTo);
        if (head < 0) {
            if (buffer.size() >= maxBytesWithoutHead) {
                wipe(buffer);
                state = DecoderState();
            } else {
                state.scannedUpTo = std::max(0, buffer.size() - markerOverlap);
            }
            return NeedMoreData;
        }
        buffer.remove(0, head);
        state.headAtFront = true;
        state.scannedUpTo = markerLength;
    }

    const int tail = buffer.indexOf(_tail, std::max(state.scannedUpTo, markerLength));
    const int envelopeLength = (tail < 0 ? buffer.size() : tail) - markerLength;
    if (envelopeLength > maxEnvelopeBytes) {
        // Drop the frame's "HEAD" and as much as a frame may hold, then look for a new "HEAD" in
        // what follows: the rest of the oversized frame goes as garbage, a good frame behind it
        // (even behind a frame that never got its "TAIL") still arrives.
        buffer.remove(0, markerLength + maxEnvelopeBytes);
        state = DecoderState();
        return FrameDropped;
    }
    if (tail < 0) {
        state.scannedUpTo = std::max(markerLength, buffer.size() - markerOverlap);
        return NeedMoreData;
    }

    QByteArray envelope = buffer.mid(markerLength, envelopeLength);
    buffer.remove(0, tail + markerLength);
    state = DecoderState();
    return decodeEnvelope(envelope, message);
}

int MessagesStream::decodeEnvelope(QByteArray& envelope, QVariantMap& message)
{
    std::vector<std::uint8_t> envelopeBytes(envelope.constBegin(), envelope.constEnd());
    wipe(envelope);
    std::string plain;
    const bool decrypted = Crypto::decrypt(passPhrase(), envelopeBytes, plain);
    wipe(envelopeBytes);
    if (!decrypted) {
        return FrameDropped;
    }

    QByteArray plainBytes(plain.data(), static_cast<int>(plain.size()));
    Crypto::secure_memzero(plain.data(), plain.size());
    const QJsonDocument document = QJsonDocument::fromJson(plainBytes);
    wipe(plainBytes);
    if (!document.isObject()) {
        return FrameDropped;
    }
    message = document.object().toVariantMap();
    return MessageDecoded;
}

void MessagesStream::abortOverloadedPeer()
{
    // A connected socket reports `disconnected` from inside the abort, so `closed` follows.
    if (m_socket) {
        m_socket->abort();
    }
}

void MessagesStream::socketReadyRead()
{
    if (!m_socket || m_overloaded) {
        return;
    }
    m_buffer.append(m_socket->readAll());

    // A receiver may close the socket or even delete this stream from inside `received`.
    QPointer<MessagesStream> self(this);
    for (;;) {
        QVariantMap message;
        const int result = deserialize(m_buffer, message, m_decoderState);
        if (result == NeedMoreData) {
            break;
        }
        if (result == MessageDecoded) {
            emit received(message);
            if (!self || !m_socket) {
                return;
            }
        }
    }
}

void MessagesStream::socketError(QLocalSocket::LocalSocketError socketError)
{
    // The close by the other side is reported by the disconnected signal that follows.
    if (!m_socket || socketError == QLocalSocket::PeerClosedError) {
        return;
    }
    m_errorSeen = true;
    // A connected socket reports `disconnected` from inside the abort, while still attached,
    // so `failed` carries its error text; a socket still connecting reports nothing.
    QPointer<MessagesStream> self(this);
    m_socket->abort();
    if (self) {
        detach();
    }
}

void MessagesStream::socketDisconnected()
{
    if (!m_socket) {
        return;
    }
    const QString error = m_socket->errorString();
    const bool failure = m_errorSeen;
    detach();
    if (failure) {
        emit failed(error);
    } else {
        emit closed();
    }
}

void MessagesStream::detach()
{
    if (m_socket) {
        disconnect(m_socket, nullptr, this, nullptr);
        m_socket = nullptr;
    }
}
