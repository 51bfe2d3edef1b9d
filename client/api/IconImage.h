#pragma once

#include <QByteArray>
#include <QString>

// Platform-link icons come from addresses in the replies: only a real image of a sensible size is
// kept, so the icon folder holds nothing else and showing an icon cannot exhaust memory.
class IconImage
{
public:
    // Empty when the data decodes as an image no wider and no higher than the build's icon bound;
    // otherwise why it is refused. The size is read from the image's header before it is decoded.
    static QString refusal(QByteArray const& data);
};
