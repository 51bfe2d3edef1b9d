#include "ReplyBody.h"

#include <utility>
#include <zlib.h>

namespace {

constexpr int outputPieceSize = 16 * 1024;
// A gzip header, or a zlib one, recognised by zlib itself.
constexpr int gzipWindowBits = MAX_WBITS + 32;
constexpr int zlibWindowBits = MAX_WBITS;
// Deflate data without a header, which some servers send for "deflate", as others send a gzip member.
constexpr int rawWindowBits = -MAX_WBITS;
constexpr int gzipOnlyWindowBits = MAX_WBITS + 16;

// The two bytes that open a zlib stream: deflate as its method, and a check that makes them a multiple
// of 31. Raw deflate data from an encoder never starts so: its first block would have to be a stored
// one with a padding bit set.
bool opensZlibStream(QByteArray const& head)
{
    auto const first = static_cast<unsigned char>(head[0]);
    auto const second = static_cast<unsigned char>(head[1]);
    return (first & 0x0f) == Z_DEFLATED && ((first << 8) | second) % 31 == 0;
}

// The two bytes that open a gzip member. Raw deflate data never starts so: its first block would be
// of the reserved type.
bool opensGzipStream(QByteArray const& head)
{
    return static_cast<unsigned char>(head[0]) == 0x1f && static_cast<unsigned char>(head[1]) == 0x8b;
}

// A "deflate" body is read as what its first two bytes show it to be.
int deflateWindowBits(QByteArray const& head)
{
    if (opensGzipStream(head)) {
        return gzipOnlyWindowBits;
    }
    return opensZlibStream(head) ? zlibWindowBits : rawWindowBits;
}

} // namespace

struct ReplyBody::Inflater
{
    explicit Inflater(int windowBits) { ready = inflateInit2(&stream, windowBits) == Z_OK; }
    ~Inflater()
    {
        if (ready) {
            inflateEnd(&stream);
        }
    }
    Inflater(Inflater const&) = delete;
    Inflater& operator=(Inflater const&) = delete;

    z_stream stream {};
    bool ready = false;
    bool ended = false;
};

ReplyBody::ReplyBody(qint64 maximumSize)
    : m_maximumSize(maximumSize)
{
}

ReplyBody::~ReplyBody() = default;

void ReplyBody::setContentEncoding(QByteArray const& encoding)
{
    auto const name = encoding.trimmed().toLower();
    m_inflater.reset();
    m_encoding = Encoding::None;
    if (name == "gzip" || name == "x-gzip") {
        m_encoding = Encoding::Gzip;
        startInflating(gzipWindowBits);
    } else if (name == "deflate") {
        // With the zlib header, without it, or as a gzip member: its first two bytes tell.
        m_encoding = Encoding::Deflate;
    }
}

bool ReplyBody::append(QByteArray const& piece)
{
    if (m_tooLarge || m_corrupt) {
        return false;
    }
    if (piece.isEmpty()) {
        return true;
    }
    // Counted as received too: compressed data that yields little or nothing would otherwise be read
    // without end.
    m_received += piece.size();
    if (m_received > m_maximumSize) {
        return refuse(m_tooLarge);
    }
    if (m_encoding == Encoding::None) {
        return take(piece.constData(), piece.size());
    }
    if (!m_inflater) {
        m_head += piece;
        if (m_head.size() < 2) {
            return true;
        }
        startInflating(deflateWindowBits(m_head));
        QByteArray const head = std::exchange(m_head, QByteArray());
        return !m_corrupt && inflate(head);
    }
    return inflate(piece);
}

bool ReplyBody::end()
{
    if (m_tooLarge || m_corrupt) {
        return false;
    }
    if (m_encoding != Encoding::None && m_received > 0 && !(m_inflater && m_inflater->ended)) {
        return refuse(m_corrupt);
    }
    return true;
}

void ReplyBody::startInflating(int windowBits)
{
    m_inflater = std::make_unique<Inflater>(windowBits);
    m_corrupt = !m_inflater->ready;
}

bool ReplyBody::take(char const* bytes, qint64 size)
{
    if (m_data.size() + size > m_maximumSize) {
        return refuse(m_tooLarge);
    }
    m_data.append(bytes, static_cast<int>(size));
    return true;
}

bool ReplyBody::inflate(QByteArray const& piece)
{
    // Qt would skip what follows the stream unread, however long it goes on, and a second gzip member
    // is not what any server of ours sends.
    if (m_inflater->ended) {
        return refuse(m_corrupt);
    }
    auto& stream = m_inflater->stream;
    char output[outputPieceSize];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
    stream.avail_in = static_cast<uInt>(piece.size());
    do {
        stream.next_out = reinterpret_cast<Bytef*>(output);
        stream.avail_out = sizeof(output);
        int const result = ::inflate(&stream, Z_NO_FLUSH);
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
            return refuse(m_corrupt);
        }
        if (!take(output, static_cast<qint64>(sizeof(output) - stream.avail_out))) {
            return false;
        }
        if (result == Z_STREAM_END) {
            m_inflater->ended = true;
            return stream.avail_in == 0 || refuse(m_corrupt);
        }
    } while (stream.avail_out == 0);
    return true;
}

bool ReplyBody::refuse(bool& reason)
{
    reason = true;
    m_data.clear();
    return false;
}
