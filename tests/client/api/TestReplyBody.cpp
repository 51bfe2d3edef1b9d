#include "CompressedBodies.h"
#include "api/ReplyBody.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace CompressedBodies;

namespace {

constexpr qint64 bound = 64 * 1024;

QByteArray text(int size)
{
    QByteArray data;
    for (int index = 0; data.size() < size; ++index) {
        data += QByteArray::number(index) + ' ';
    }
    return data.left(size);
}

// Non-final stored blocks of no data: a stream that goes on without yielding a byte.
QByteArray emptyStoredBlocks(int size)
{
    QByteArray blocks;
    while (blocks.size() < size) {
        blocks += emptyStoredBlock();
    }
    return blocks;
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
    // The reply has ended: a compressed stream must have ended with it.
    accepted = accepted && body.end();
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
        Case { "EmptyWithAnEncoding", "gzip", {}, 1, true, false, {} },
        // Some kilobytes that would inflate to 16 MiB stop at the bound.
        Case { "GzipBomb", "gzip", gzip(QByteArray(16 << 20, ' ')), 4096, false, true, {} },
        // Compressed bytes count against the bound too: empty blocks inflate to nothing, for ever.
        Case { "EmptyBlocksForever", "gzip", gzipHeader() + emptyStoredBlocks(bound), 4096, false, true, {} },
        // A gzip header followed by a deflate block of the reserved type.
        Case { "CorruptGzip", "gzip", QByteArray::fromHex("1f8b08000000000000030700"), 1 << 20, false, false, {} },
        // Bytes after the end of the stream, in its last piece or in a later one.
        Case { "DataAfterTheStream", "gzip", gzip(text(300)) + "trailing", 1 << 20, false, false, {} },
        Case { "DataAfterTheStreamLater", "gzip", gzip(text(300)) + "trailing", 50, false, false, {} },
        Case { "SecondGzipMember", "gzip", gzip(text(300)) + gzip(text(300)), 1 << 20, false, false, {} },
        // A stream cut short: the gzip trailer missing, a deflate stream cut in its middle.
        Case { "GzipWithoutTrailer", "gzip", gzip(text(5000)).chopped(8), 100, false, false, {} },
        Case { "DeflateCutInTheMiddle", "deflate", compressed(text(5000), MAX_WBITS).left(40), 7, false, false, {} },
        Case { "OnlyAGzipHeader", "gzip", gzipHeader(), 1 << 20, false, false, {} },
        // A gzip stream broken in its second piece, where raw deflate data follows: still broken, not
        // read again as raw deflate from there.
        Case { "GzipBrokenBeforeRawData", "gzip",
            gzipHeader() + emptyStoredBlock() + QByteArray(1, '\0') + emptyStoredBlock() + compressed("{}", -MAX_WBITS),
            16, false, false, {} },
        // The header of a zlib stream is known from its first two bytes, wherever the pieces break.
        Case { "ZlibDeflateByteByByte", "deflate", compressed(text(5000), MAX_WBITS), 1, true, false, text(5000) },
        Case { "RawDeflateByteByByte", "deflate", compressed(text(5000), -MAX_WBITS), 1, true, false, text(5000) },
        // "deflate" framed as gzip, as some servers label it: one whole stream under the same bounds.
        Case { "GzipLabelledDeflate", "deflate", gzip(text(5000)), 100, true, false, text(5000) },
        Case { "GzipLabelledDeflateByteByByte", "deflate", gzip(text(5000)), 1, true, false, text(5000) },
        Case { "GzipLabelledDeflateBomb", "deflate", gzip(QByteArray(16 << 20, ' ')), 4096, false, true, {} },
        Case { "GzipLabelledDeflateWithoutTrailer", "deflate", gzip(text(5000)).chopped(8), 100, false, false, {} },
        Case { "GzipLabelledDeflateSecondMember", "deflate", gzip(text(300)) + gzip(text(300)), 1 << 20, false, false,
            {} }),
    [](::testing::TestParamInfo<Case> const& row) { return std::string(row.param.name); });
