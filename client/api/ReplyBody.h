#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <memory>

// A reply body gathered piece by piece, never past a bound. Content that the server compressed
// ("gzip" or "deflate", which every exchange offers) is inflated here as it arrives: Qt would
// inflate a whole received piece at once, so a small compressed reply could fill memory before
// anyone counted it.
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
    bool isEncoded() const;

    // False once the body has passed the bound or its compressed data is broken; nothing more is
    // taken then.
    bool append(QByteArray const& piece);

    bool tooLarge() const { return m_tooLarge; }
    bool corrupt() const { return m_corrupt; }
    QByteArray const& data() const { return m_data; }

private:
    struct Inflater;

    bool take(char const* bytes, qint64 size);
    bool inflate(QByteArray const& piece);

    qint64 m_maximumSize;
    QByteArray m_data;
    std::unique_ptr<Inflater> m_inflater;
    bool m_tooLarge = false;
    bool m_corrupt = false;
};
