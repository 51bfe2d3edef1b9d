#include "IconImage.h"

#include "IconHeader.h"
#include "JpegMarkerWalk.h"
#include "LumatrelBuildSettings.h"
#include "PngChunkWalk.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSize>

namespace {

// Empty when the accepted header's size lies within the bound.
QString headerRefusal(IconHeader const& header)
{
    if (!header.isAccepted()) {
        return header.refusal();
    }
    // A small compressed image can claim a huge size: its pixels would be allocated when decoded.
    QSize const size = header.size();
    if (size.width() < 1 || size.height() < 1 || size.width() > LUMATREL_ICON_MAX_SIDE
        || size.height() > LUMATREL_ICON_MAX_SIDE) {
        return QStringLiteral("Image of %1 by %2 pixels, beyond %3 by %3")
            .arg(
                QString::number(size.width()), QString::number(size.height()), QString::number(LUMATREL_ICON_MAX_SIDE));
    }
    return QString();
}

// Empty when nothing in the file would be read beyond its own bytes. What its walk leaves out (a
// PNG's chunks that must go for that, anything after the end) goes from the kept data when it is
// given, and refuses the file when it is not.
template<typename Walk> QString walkRefusal(Walk const& walk, QByteArray const& data, QByteArray* kept)
{
    if (!walk.isAccepted()) {
        return walk.refusal();
    }
    if (walk.leavesBytesOut()) {
        if (!kept) {
            return QStringLiteral("Not an icon as kept: an image with bytes that kept icons leave out");
        }
        *kept = walk.kept(data);
    }
    return QString();
}

QString structureRefusal(IconHeader const& header, QByteArray const& data, QByteArray* kept)
{
    if (header.format() == "png") {
        return walkRefusal(PngChunkWalk::walk(data), data, kept);
    }
    return walkRefusal(JpegMarkerWalk::walk(data), data, kept);
}

} // namespace

QString IconImage::take(QByteArray& data)
{
    IconHeader const header = IconHeader::read(data);
    QString refused = headerRefusal(header);
    if (refused.isEmpty()) {
        refused = structureRefusal(header, data, &data);
    }
    if (!refused.isEmpty()) {
        return refused;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The format the signature named, and no other: Qt must not guess again from the content.
    QImageReader reader(&buffer, header.format());
    reader.setAutoDetectImageFormat(false);
    QImage const image = reader.read();
    if (image.isNull()) {
        return QStringLiteral("Not an image: %1").arg(reader.errorString());
    }
    if (image.size() != header.size()) {
        return QStringLiteral("Not an image: it decodes to %1 by %2 pixels, not to the size of its header")
            .arg(QString::number(image.width()), QString::number(image.height()));
    }
    return QString();
}

bool IconImage::mayShow(QString const& path)
{
    // A regular file only: reading a device or a pipe put in its place could block for ever.
    if (!QFileInfo(path).isFile()) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QByteArray const data = file.read(qint64(LUMATREL_ICON_MAX_BYTES) + 1);
    if (data.size() > LUMATREL_ICON_MAX_BYTES) {
        return false;
    }
    IconHeader const header = IconHeader::read(data);
    return headerRefusal(header).isEmpty() && structureRefusal(header, data, nullptr).isEmpty();
}
