#pragma once

// Compressed bodies as a server sends them, whole or broken, for the tests of the reply bound.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <gtest/gtest.h>
#include <zlib.h>

namespace CompressedBodies {

// Compressed in one go: gzip (MAX_WBITS + 16), zlib ("deflate" as meant, MAX_WBITS) or raw deflate
// (-MAX_WBITS, as some servers send "deflate").
inline QByteArray compressed(QByteArray const& data, int windowBits)
{
    z_stream stream {};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(static_cast<int>(deflateBound(&stream, static_cast<uLong>(data.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(static_cast<int>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

inline QByteArray gzip(QByteArray const& data)
{
    return compressed(data, MAX_WBITS + 16);
}

// A gzip member's header alone: no name, no comment, no extra field.
inline QByteArray gzipHeader()
{
    return QByteArray::fromHex("1f8b0800000000000003");
}

// One non-final stored block of no data: repeated, a stream that goes on without yielding a byte.
inline QByteArray emptyStoredBlock()
{
    return QByteArray::fromHex("000000ffff");
}

// A stand-in reply of these raw bytes, sent as the given content encoding, with more of the
// stand-in's reply members ("pad", "chunked", "stall", ...).
inline QJsonObject encodedReply(QByteArray const& bytes, QString const& encoding, QJsonObject more = {})
{
    more.insert("status", 200);
    more.insert("base64", QString::fromLatin1(bytes.toBase64()));
    more.insert("headers", QJsonObject { { "Content-Encoding", encoding } });
    return more;
}

// A gzip header, then empty stored blocks up to `size` bytes: compressed data that never yields a byte.
inline QJsonObject emptyBlocksReply(int size, QJsonObject more = {})
{
    more.insert("pad", size);
    more.insert("pad_base64", QString::fromLatin1(emptyStoredBlock().toBase64()));
    return encodedReply(gzipHeader(), QStringLiteral("gzip"), more);
}

} // namespace CompressedBodies
