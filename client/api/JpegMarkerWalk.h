#pragma once

#include <QByteArray>
#include <QString>

// A JPEG's markers from its start to its end, walked before any decoder reads them, entropy-coded
// data and restart markers skipped. The decoder decodes every scan it meets in full, and in
// sequential coding a scan may cover only some of the components: a small file could hold scans
// without number. A sequential image codes each component in exactly one scan, so a file is taken
// with one frame in sequential coding, at most as many scans as it has components, each component in
// one of them, and nothing after its end marker.
class JpegMarkerWalk
{
public:
    // Empty when the file is taken; otherwise why it is refused.
    static QString refusal(QByteArray const& data);
};
