#pragma once

// Icon files as tools write them and as a hostile server could change them: images from Qt's own
// writers, PNG chunks and JPEG scans added by hand.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <algorithm>
#include <zlib.h>

namespace IconFixtures {

inline QByteArray encoded(QImage const& image, char const* format, bool progressive = false)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return data;
}

inline QImage filled(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

inline QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes += static_cast<char>((value >> shift) & 0xff);
    }
    return bytes;
}

inline QByteArray zlibCompressed(QByteArray const& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<int>(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<Bytef const*>(data.constData()),
        static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    out.resize(static_cast<int>(size));
    return out;
}

// One PNG chunk with its length and checksum.
inline QByteArray pngChunk(QByteArray const& type, QByteArray const& data)
{
    QByteArray const typed = type + data;
    quint32 const crc = static_cast<quint32>(
        crc32(0, reinterpret_cast<Bytef const*>(typed.constData()), static_cast<uInt>(typed.size())));
    return bigEndian32(static_cast<quint32>(data.size())) + typed + bigEndian32(crc);
}

// The PNG with these chunks right after its header chunk, where every kind of chunk may stand.
inline QByteArray withPngChunks(QByteArray const& png, QByteArray const& chunks)
{
    int const headerEnd = 8 + 12 + 13;
    return png.left(headerEnd) + chunks + png.mid(headerEnd);
}

inline QByteArray plainText(QByteArray const& keyword, QByteArray const& text)
{
    return pngChunk("tEXt", keyword + '\0' + text);
}

inline QByteArray compressedText(QByteArray const& keyword, QByteArray const& text)
{
    return pngChunk("zTXt", keyword + '\0' + '\0' + zlibCompressed(text));
}

inline QByteArray internationalText(QByteArray const& keyword, QByteArray const& text, bool compressed)
{
    QByteArray data = keyword + '\0';
    data += compressed ? '\1' : '\0';
    data += '\0';
    data += QByteArray("en") + '\0' + '\0';
    return pngChunk("iTXt", data + (compressed ? zlibCompressed(text) : text));
}

// The first chunk of this type in the PNG, whole.
inline QByteArray pngChunkOf(QByteArray const& png, QByteArray const& type)
{
    int at = 8;
    while (at + 12 <= png.size()) {
        int length = 0;
        for (int index = 0; index < 4; ++index) {
            length = length << 8 | static_cast<unsigned char>(png[at + index]);
        }
        if (png.mid(at + 4, 4) == type) {
            return png.mid(at, length + 12);
        }
        at += length + 12;
    }
    return QByteArray();
}

// A JPEG from Qt's writer up to its first scan: its tables and its frame (components 1, 2 and 3, Y
// sampled 2 by 2, the standard Huffman tables 0 for Y and 1 for Cb and Cr).
inline QByteArray jpegHeaders(QImage const& image)
{
    QByteArray const jpeg = encoded(image, "JPEG");
    int at = 2;
    while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at + 1]) != 0xda) {
        at += 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]));
    }
    return jpeg.left(at);
}

// A scan of one component with its entropy-coded data.
inline QByteArray jpegScan(int component, int tables, QByteArray const& entropyCoded)
{
    QByteArray scan = QByteArray::fromHex("ffda000801");
    scan += static_cast<char>(component);
    scan += static_cast<char>(tables);
    return scan + QByteArray::fromHex("003f00") + entropyCoded;
}

// A 16 by 8 pixel grey JPEG in sequential coding with one scan per component, each block of it
// coded as nothing but its end: Y's two blocks with a restart between them, one block each of Cb
// and Cr. The extra scans follow Cr's, before the end of the image.
inline QByteArray jpegScanPerComponent(QByteArray const& extraScans = QByteArray())
{
    QByteArray const restartEveryBlock = QByteArray::fromHex("ffdd00040001");
    return jpegHeaders(filled(16, 8)) + restartEveryBlock + jpegScan(1, 0x00, QByteArray::fromHex("2bffd02b"))
        + jpegScan(2, 0x11, QByteArray::fromHex("0f")) + jpegScan(3, 0x11, QByteArray::fromHex("0f")) + extraScans
        + QByteArray::fromHex("ffd9");
}

// An 8 by 8 pixel JPEG in progressive coding with this many scans (at most 77), every one of them
// valid and every block coded as nothing: components 1 to `components`, each sampled 1 by 1, the
// first `scanned` of them in the DC scans, component 1 alone in the AC scans. The DC scans are the
// first at a reduced precision and its refinements; the AC scans split coefficients 1 to 63 among
// them. Huffman table 0 of either class holds the one symbol 0 (a DC difference of nothing, an end of
// band), coded as a single 0 bit.
inline QByteArray jpegProgressive(int scans, int components = 1, int scanned = -1)
{
    scanned = scanned < 0 ? components : scanned;
    auto const byte = [](int value) { return QByteArray(1, static_cast<char>(value)); };
    auto const segment = [&](int marker, QByteArray const& body) {
        return byte(0xff) + byte(marker) + byte((body.size() + 2) >> 8) + byte((body.size() + 2) & 0xff) + body;
    };
    QByteArray frame = byte(8) + QByteArray::fromHex("00080008") + byte(components);
    for (int id = 1; id <= components; ++id) {
        frame += byte(id) + byte(0x11) + byte(0);
    }
    QByteArray const oneSymbol = byte(1) + QByteArray(15, '\0') + byte(0);
    QByteArray jpeg = QByteArray::fromHex("ffd8") + segment(0xdb, byte(0) + QByteArray(64, '\1')) + segment(0xc2, frame)
        + segment(0xc4, byte(0x00) + oneSymbol + byte(0x10) + oneSymbol);
    // Each scan codes one block per component in it: that many 0 bits, the byte filled with 1 bits.
    auto const scan = [&](QByteArray const& ids, int first, int last, int high, int low) {
        QByteArray header = byte(ids.size());
        for (char const id : ids) {
            header += byte(id) + byte(0x00);
        }
        header += byte(first) + byte(last) + byte(high << 4 | low);
        return segment(0xda, header) + byte(0xff >> ids.size());
    };
    QByteArray dcComponents;
    for (int id = 1; id <= scanned; ++id) {
        dcComponents += static_cast<char>(id);
    }
    int const dcScans = std::max(1, scans - 63);
    jpeg += scan(dcComponents, 0, 0, 0, dcScans - 1);
    for (int bit = dcScans - 1; bit > 0; --bit) {
        jpeg += scan(dcComponents, 0, 0, bit, bit - 1);
    }
    int const acScans = scans - dcScans;
    for (int band = 0; band < acScans; ++band) {
        jpeg += scan(QByteArray(1, '\1'), 1 + 63 * band / acScans, 63 * (band + 1) / acScans, 0, 0);
    }
    return jpeg + QByteArray::fromHex("ffd9");
}

} // namespace IconFixtures
