#pragma once

#include <QByteArray>
#include <QString>

// Platform-link icons come from addresses in the replies: only a PNG or JPEG image of a sensible
// size is kept, so the icon folder holds nothing else and showing an icon cannot exhaust memory.
class IconImage
{
public:
    // Empty when the data is a PNG or JPEG image (IconHeader) no wider and no higher than the build's
    // icon bound that decodes, as that format alone, to the size its header gives; otherwise why it is
    // refused. Format and size are read from the header before any decoder runs.
    static QString refusal(QByteArray const& data);

    // Whether a stored icon file may be shown: a regular file within the icon's byte bound whose header
    // passes the same checks (it was decoded when it was kept; a file kept by an older version, which
    // took other formats, is not shown).
    static bool mayShow(QString const& path);
};
