#include "IconHeader.h"

#include "IconBytes.h"

#include <cstdint>

namespace {

QByteArray const pngSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");
QByteArray const jpegSignature = QByteArrayLiteral("\xff\xd8\xff");

} // namespace

using namespace IconBytes;

IconHeader IconHeader::read(QByteArray const& data)
{
    if (data.startsWith(pngSignature)) {
        return readPng(data);
    }
    if (data.startsWith(jpegSignature)) {
        return readJpeg(data);
    }
    return refused(QStringLiteral("Not an image"));
}

IconHeader IconHeader::refused(QString const& why)
{
    IconHeader header;
    header.m_refusal = why;
    return header;
}

IconHeader IconHeader::readPng(QByteArray const& data)
{
    // The signature, then the IHDR chunk, which must come first: its length (13), its type, then
    // width and height as 32-bit numbers.
    constexpr int headerEnd = 8 + 4 + 4 + 8;
    if (data.size() < headerEnd || bigEndian32(data, 8) != 13 || data.mid(12, 4) != "IHDR") {
        return refused(QStringLiteral("Not an image: a PNG without its header"));
    }
    std::uint32_t const width = bigEndian32(data, 16);
    std::uint32_t const height = bigEndian32(data, 20);
    IconHeader header;
    header.m_format = QByteArrayLiteral("png");
    // Past what an int holds, a size reads as -1: refused as too large by the caller.
    header.m_size
        = QSize(width > INT32_MAX ? -1 : static_cast<int>(width), height > INT32_MAX ? -1 : static_cast<int>(height));
    return header;
}

IconHeader IconHeader::readJpeg(QByteArray const& data)
{
    // Segments from the start of image up to the frame header, which gives height and width; a scan
    // or the end of the image before it leaves the image without a size.
    int at = 2;
    while (at < data.size()) {
        if (byteAt(data, at) != 0xff) {
            return refused(QStringLiteral("Not an image: a JPEG segment without its marker"));
        }
        while (at < data.size() && byteAt(data, at) == 0xff) {
            ++at;
        }
        if (at >= data.size()) {
            break;
        }
        unsigned char const marker = byteAt(data, at++);
        if (jpegMarkerStandsAlone(marker)) {
            continue;
        }
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda) {
            break;
        }
        if (at + 2 > data.size()) {
            break;
        }
        int const length = bigEndian16(data, at);
        if (length < 2 || at + length > data.size()) {
            break;
        }
        if (isOtherJpegFrame(marker)) {
            return refused(QStringLiteral("Not an image: a JPEG in a coding other than sequential or progressive"));
        }
        if (isSequentialJpegFrame(marker) || isProgressiveJpegFrame(marker)) {
            // Length, sample precision, then height and width.
            if (length < 8) {
                break;
            }
            IconHeader header;
            header.m_format = QByteArrayLiteral("jpeg");
            header.m_size = QSize(bigEndian16(data, at + 5), bigEndian16(data, at + 3));
            return header;
        }
        at += length;
    }
    return refused(QStringLiteral("Not an image: a JPEG without its frame header"));
}
