#include "IconImage.h"

#include "IconHeader.h"
#include "LumatrelBuildSettings.h"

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

} // namespace

QString IconImage::refusal(QByteArray const& data)
{
    IconHeader const header = IconHeader::read(data);
    QString const refused = headerRefusal(header);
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
    return data.size() <= LUMATREL_ICON_MAX_BYTES && headerRefusal(IconHeader::read(data)).isEmpty();
}
