#include "ReplyBody.h"

#include <zlib.h>

namespace {

constexpr int outputPieceSize = 16 * 1024;
// A gzip or zlib header, recognised by zlib itself.
constexpr int wrappedWindowBits = MAX_WBITS + 32;
// Deflate data without a header, which some servers send for "deflate".
constexpr int rawWindowBits = -MAX_WBITS;

} // namespace

struct ReplyBody::Inflater
{
    Inflater() { ready = inflateInit2(&stream, wrappedWindowBits) == Z_OK; }
    ~Inflater() { end(); }
    Inflater(Inflater const&) = delete;
    Inflater& operator=(Inflater const&) = delete;

    void end()
    {
        if (ready) {
            inflateEnd(&stream);
            ready = false;
        }
    }

    bool restartRaw()
    {
        end();
        stream = z_stream();
        triedRaw = true;
        ready = inflateInit2(&stream, rawWindowBits) == Z_OK;
        return ready;
    }

    z_stream stream {};
    bool ready = false;
    bool triedRaw = false;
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
    if (name == "gzip" || name == "x-gzip" || name == "deflate") {
        m_inflater = std::make_unique<Inflater>();
        m_corrupt = !m_inflater->ready;
    } else {
        m_inflater.reset();
    }
}

bool ReplyBody::isEncoded() const
{
    return m_inflater != nullptr;
}

bool ReplyBody::append(QByteArray const& piece)
{
    if (m_tooLarge || m_corrupt) {
        return false;
    }
    if (piece.isEmpty()) {
        return true;
    }
    return m_inflater ? inflate(piece) : take(piece.constData(), piece.size());
}

bool ReplyBody::take(char const* bytes, qint64 size)
{
    if (m_data.size() + size > m_maximumSize) {
        m_tooLarge = true;
        m_data.clear();
        return false;
    }
    m_data.append(bytes, static_cast<int>(size));
    return true;
}

bool ReplyBody::inflate(QByteArray const& piece)
{
    auto& stream = m_inflater->stream;
    // Data after the end of the compressed stream is ignored, as Qt ignores it.
    if (m_inflater->ended) {
        return true;
    }
    char output[outputPieceSize];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
    stream.avail_in = static_cast<uInt>(piece.size());
    do {
        stream.next_out = reinterpret_cast<Bytef*>(output);
        stream.avail_out = sizeof(output);
        int const result = ::inflate(&stream, Z_NO_FLUSH);
        if (result == Z_DATA_ERROR && !m_inflater->triedRaw && stream.total_out == 0) {
            // Some servers send "deflate" without its zlib header: Qt tries again from this piece
            // as raw deflate data, and so does this.
            if (!m_inflater->restartRaw()) {
                m_corrupt = true;
                return false;
            }
            return inflate(piece);
        }
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR) {
            m_corrupt = true;
            m_data.clear();
            return false;
        }
        if (!take(output, static_cast<qint64>(sizeof(output) - stream.avail_out))) {
            return false;
        }
        if (result == Z_STREAM_END) {
            m_inflater->ended = true;
            return true;
        }
    } while (stream.avail_out == 0);
    return true;
}
