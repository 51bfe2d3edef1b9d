#pragma once

#include <QByteArray>
#include <cstdint>

// Reading an icon's own bytes before any decoder sees them: the numbers PNG and JPEG write big-end
// first, and the kinds of JPEG marker that the header reader and the marker walk both tell apart.
// Callers check that the bytes they read lie within the data.
namespace IconBytes {

inline unsigned char byteAt(QByteArray const& data, int at)
{
    return static_cast<unsigned char>(data[at]);
}

inline int bigEndian16(QByteArray const& data, int at)
{
    return (byteAt(data, at) << 8) | byteAt(data, at + 1);
}

inline std::uint32_t bigEndian32(QByteArray const& data, int at)
{
    return (std::uint32_t(byteAt(data, at)) << 24) | (std::uint32_t(byteAt(data, at + 1)) << 16)
        | (std::uint32_t(byteAt(data, at + 2)) << 8) | std::uint32_t(byteAt(data, at + 3));
}

inline bool isJpegRestart(unsigned char marker)
{
    return marker >= 0xd0 && marker <= 0xd7;
}

// Markers that stand alone, without a length: restart markers and TEM.
inline bool jpegMarkerStandsAlone(unsigned char marker)
{
    return marker == 0x01 || isJpegRestart(marker);
}

// Frame headers of the sequential Huffman codings (baseline and extended).
inline bool isSequentialJpegFrame(unsigned char marker)
{
    return marker == 0xc0 || marker == 0xc1;
}

// The frame header of progressive Huffman coding.
inline bool isProgressiveJpegFrame(unsigned char marker)
{
    return marker == 0xc2;
}

// Every other frame header, none of them taken: lossless, hierarchical or arithmetic coding.
inline bool isOtherJpegFrame(unsigned char marker)
{
    return marker >= 0xc3 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

} // namespace IconBytes
