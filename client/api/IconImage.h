#pragma once

#include <QByteArray>
#include <QString>

// Platform-link icons come from addresses in the replies: only a PNG or JPEG image of a sensible
// size is kept, so the icon folder holds nothing else and showing an icon cannot exhaust memory.
class IconImage
{
public:
    // Empty when the data is taken as an icon: a PNG or JPEG image (IconHeader) no wider and no higher
    // than the build's icon bound, whose structure holds nothing a decoder would read beyond the
    // file's own bytes (PngChunkWalk, JpegMarkerWalk), and that decodes, as that format alone, to the
    // size its header gives. The data then holds what is kept: the image up to its end, a PNG without
    // the chunks its walk leaves out. Otherwise why it is refused. Format, size and structure are read
    // before any decoder runs.
    static QString take(QByteArray& data);

    // Whether a stored icon file may be shown: a regular file within the icon's byte bound whose header
    // and structure pass the same checks with nothing to leave out (it was decoded when it was kept; a
    // file kept by an older version, which took other formats and kept a PNG's compressed text, or one
    // cut short while it was written, is not shown).
    static bool mayShow(QString const& path);
};
