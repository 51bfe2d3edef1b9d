#include "api/ReplyBody.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

constexpr qint64 bound = 64 * 1024;

// Compressed as a server would send it: gzip, zlib ("deflate" as meant) or raw deflate (as some send it).
QByteArray compressed(QByteArray const& data, int windowBits)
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

QByteArray gzip(QByteArray const& data)
{
    return compressed(data, MAX_WBITS + 16);
}

QByteArray text(int size)
{
    QByteArray data;
    for (int index = 0; data.size() < size; ++index) {
        data += QByteArray::number(index) + ' ';
    }
    return data.left(size);
}

struct Case
{
    char const* name;
    QByteArray encoding;
    QByteArray sent;
    int pieceSize;
    bool accepted;
    bool tooLarge;
    QByteArray expected;
};

class ReplyBodyTest : public ::testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(ReplyBodyTest, TakesWhatFitsInflatedAndRefusesTheRest)
{
    Case const& row = GetParam();
    ReplyBody body(bound);
    body.setContentEncoding(row.encoding);
    bool accepted = true;
    for (int at = 0; at < row.sent.size() && accepted; at += row.pieceSize) {
        accepted = body.append(row.sent.mid(at, row.pieceSize));
    }
    EXPECT_EQ(accepted, row.accepted);
    EXPECT_EQ(body.tooLarge(), row.tooLarge);
    EXPECT_EQ(body.corrupt(), !row.accepted && !row.tooLarge);
    if (row.accepted) {
        EXPECT_EQ(body.data(), row.expected);
    }
    // Once refused, nothing more is taken.
    if (!row.accepted) {
        EXPECT_FALSE(body.append("more"));
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, ReplyBodyTest,
    ::testing::Values(Case { "PlainAtTheBound", "", text(bound), 1000, true, false, text(bound) },
        Case { "PlainPastTheBound", "", text(bound + 1), 1000, false, true, {} },
        Case { "UnknownEncodingTakenAsItIs", "br", text(100), 7, true, false, text(100) },
        Case { "GzipInOnePiece", "gzip", gzip(text(bound)), 1 << 20, true, false, text(bound) },
        Case { "GzipByteByByte", "x-gzip", gzip(text(5000)), 1, true, false, text(5000) },
        Case { "ZlibDeflate", "Deflate", compressed(text(5000), MAX_WBITS), 100, true, false, text(5000) },
        Case { "RawDeflate", "deflate", compressed(text(5000), -MAX_WBITS), 100, true, false, text(5000) },
        Case { "DataAfterTheStreamIgnored", "gzip", gzip(text(300)) + "trailing", 1 << 20, true, false, text(300) },
        // Some kilobytes that would inflate to 16 MiB stop at the bound.
        Case { "GzipBomb", "gzip", gzip(QByteArray(16 << 20, ' ')), 4096, false, true, {} },
        // A gzip header followed by a deflate block of the reserved type.
        Case { "CorruptGzip", "gzip", QByteArray::fromHex("1f8b08000000000000030700"), 1 << 20, false, false, {} }),
    [](::testing::TestParamInfo<Case> const& row) { return std::string(row.param.name); });
