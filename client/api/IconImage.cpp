#include "IconImage.h"

#include "LumatrelBuildSettings.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QSize>

QString IconImage::refusal(QByteArray const& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead()) {
        return QStringLiteral("Not an image");
    }
    // A small compressed image can claim a huge size: its pixels would be allocated when decoded.
    QSize const size = reader.size();
    if (!size.isValid() || size.width() > LUMATREL_ICON_MAX_SIDE || size.height() > LUMATREL_ICON_MAX_SIDE) {
        return QStringLiteral("Image of %1 by %2 pixels, beyond %3 by %3")
            .arg(
                QString::number(size.width()), QString::number(size.height()), QString::number(LUMATREL_ICON_MAX_SIDE));
    }
    if (reader.read().isNull()) {
        return QStringLiteral("Not an image: %1").arg(reader.errorString());
    }
    return QString();
}
