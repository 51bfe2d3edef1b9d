/*
 * Walks a PNG's chunks from just past its signature to the end chunk, refusing bytes whose chunks
 * overrun the file or that end first, and noting the spans of chunks to leave out. kept() then
 * copies the bytes between those spans, so it must be given the same bytes that walk() read.
 */
#include "PngChunkWalk.h"

#include "IconBytes.h"

#include <algorithm>
#include <cstdint>

namespace {

// The PNG signature's length; its bytes are not checked here, only skipped.
constexpr int signatureLength = 8;
// Length, type and checksum around a chunk's data.
constexpr int chunkFrame = 12;
// The largest length a PNG chunk may declare.
constexpr std::uint32_t largestChunk = 0x7fffffff;
// The longest keyword a PNG text chunk may hold.
constexpr int longestKeyword = 79;

// iTXt: keyword, a zero byte, then the compression flag. One whose flag cannot be found is left out
// as well: the decoder skips it anyway.
bool isCompressedInternationalText(QByteArray const& data, int from, int length)
{
    // The keyword plus its zero byte; a zero found later than this cannot end a valid keyword.
    int const searched = std::min(length, longestKeyword + 1);
    int keywordEnd = from;
    while (keywordEnd < from + searched && data[keywordEnd] != '\0') {
        ++keywordEnd;
    }
    // No zero within the keyword's bound, or the zero is the chunk's last byte so no flag follows.
    if (keywordEnd == from + searched || keywordEnd + 1 >= from + length) {
        return true;
    }
    return data[keywordEnd + 1] != '\0';
}

} // namespace

PngChunkWalk PngChunkWalk::walk(QByteArray const& data)
{
    PngChunkWalk walk;
    bool hasProfile = false;
    int at = signatureLength;
    while (true) {
        // Fewer than twelve bytes left cannot hold even an empty chunk, so the end chunk is
        // missing.
        if (data.size() - at < chunkFrame) {
            return refused(QStringLiteral("Not an image: a PNG that ends before its end chunk"));
        }
        std::uint32_t const length = IconBytes::bigEndian32(data, at);
        // The length must fit the bytes after this chunk's frame: with 100 bytes, at 8 and length
        // 80, 100 - 8 - 12 = 80 fits and the chunk ends at byte 100.
        if (length > largestChunk || length > static_cast<std::uint32_t>(data.size() - at - chunkFrame)) {
            return refused(QStringLiteral("Not an image: a PNG chunk longer than the file"));
        }
        QByteArray const type = data.mid(at + 4, 4);
        int const dataFrom = at + 8;
        int const end = at + chunkFrame + static_cast<int>(length);
        if (type == "IEND") {
            walk.m_end = end;
            // Any byte after the end chunk makes kept() cut the data short.
            walk.m_leavesEndOut = end < data.size();
            return walk;
        }
        bool leaveOut = type == "zTXt";
        if (type == "iTXt") {
            leaveOut = isCompressedInternationalText(data, dataFrom, static_cast<int>(length));
        } else if (type == "iCCP") {
            // Only the first colour profile is kept; each later one is left out.
            leaveOut = hasProfile;
            hasProfile = true;
        }
        if (leaveOut) {
            walk.m_leftOut.append({ at, end - at });
        }
        at = end;
    }
}

QByteArray PngChunkWalk::kept(QByteArray const& data) const
{
    if (!leavesBytesOut()) {
        return data;
    }
    QByteArray kept;
    kept.reserve(m_end);
    int at = 0;
    // Spans are in file order, as walk() appends them, so each copy runs from the last span's end
    // to the next span's start.
    for (auto const& span : m_leftOut) {
        kept += data.mid(at, span.from - at);
        at = span.from + span.length;
    }
    // Copies up to the end chunk's end only, dropping any trailing bytes.
    return kept + data.mid(at, m_end - at);
}

PngChunkWalk PngChunkWalk::refused(QString const& why)
{
    PngChunkWalk walk;
    walk.m_refusal = why;
    return walk;
}
