#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>

// A reply body gathered piece by piece, never past a bound. Content that the server compressed
// ("gzip" or "deflate", which every exchange offers) is inflated here as it arrives: Qt would
// inflate a whole received piece at once, so a small compressed reply could fill memory before
// anyone counted it. The bound holds for the bytes received as well as for those inflated, and a
// compressed body is exactly one stream: bytes after its end, or a reply that ends before it does,
// make it corrupt.
class ReplyBody
{
public:
    explicit ReplyBody(qint64 maximumSize);
    ~ReplyBody();
    ReplyBody(ReplyBody const&) = delete;
    ReplyBody& operator=(ReplyBody const&) = delete;

    // Before the first piece: the reply's Content-Encoding header. Other encodings than gzip,
    // x-gzip and deflate are taken as they come, as Qt takes them.
    void setContentEncoding(QByteArray const& encoding);

    // False once the body has passed the bound or its compressed data is broken; nothing more is
    // taken then.
    bool append(QByteArray const& piece);
    // The reply has ended: false when its compressed stream has not (an empty body is no stream).
    bool end();

    bool tooLarge() const { return m_tooLarge; }
    bool corrupt() const { return m_corrupt; }
    QByteArray const& data() const { return m_data; }

private:
    struct Inflater;
    enum class Encoding
    {
        None,
        Gzip,
        Deflate
    };

    void startInflating(int windowBits);
    bool take(char const* bytes, qint64 size);
    bool inflate(QByteArray const& piece);
    // Sets the reason (m_tooLarge or m_corrupt), drops what was gathered and gives false.
    bool refuse(bool& reason);

    qint64 m_maximumSize;
    qint64 m_received = 0;
    Encoding m_encoding = Encoding::None;
    // The first bytes of a "deflate" body, until there are two to tell whether a zlib header, a gzip
    // header or raw deflate data opens it.
    QByteArray m_head;
    QByteArray m_data;
    std::unique_ptr<Inflater> m_inflater;
    bool m_tooLarge = false;
    bool m_corrupt = false;
};
