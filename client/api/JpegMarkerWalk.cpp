/*
 * Walks a JPEG from its start marker to its end marker to decide whether a decoder may read it.
 * walk checks the start marker, then Walk::run reads each marker in turn. Stand-alone markers are
 * skipped, frame and scan headers go to readFrame and readScan, and any other segment is passed
 * over by its length. After each scan header, skipEntropyCodedData moves on to the next real
 * marker. readFrame records the frame's components and readScan the components coded so far; at
 * the end marker these must match, and the end offset tells the caller how many bytes to keep.
 */
#include "JpegMarkerWalk.h"

#include "IconBytes.h"
#include "LumatrelBuildSettings.h"

namespace {

using namespace IconBytes;

constexpr unsigned char startOfImage = 0xd8;
constexpr unsigned char endOfImage = 0xd9;
constexpr unsigned char startOfScan = 0xda;

QString const endsEarly = QStringLiteral("Not an image: a JPEG that ends before its end marker");

// The walk's state: where it is, the frame's components, those already coded in a scan and the scans
// met.
class Walk
{
public:
    explicit Walk(QByteArray const& data)
        : m_data(data)
    {
    }

    QString run();
    // Just past the end marker, once the walk has taken the file.
    int end() const { return m_at; }

private:
    QString readFrame(int at, int length, bool progressive);
    QString readScan(int at, int length);
    // Past the entropy-coded data that follows a scan's header: to the next marker that is neither a
    // stuffed zero nor a restart. False when the file ends first.
    bool skipEntropyCodedData();

    QByteArray const& m_data;
    // Starts past the two-byte start marker, which walk has checked before run is called.
    int m_at = 2;
    bool m_hasFrame = false;
    bool m_progressive = false;
    QByteArray m_components;
    QByteArray m_coded;
    // Counted for progressive images only: sequential scans are already bounded, because each
    // component may be coded only once.
    int m_scans = 0;
};

QString Walk::run()
{
    while (true) {
        if (m_at >= m_data.size()) {
            return endsEarly;
        }
        if (byteAt(m_data, m_at) != 0xff) {
            return QStringLiteral("Not an image: a JPEG segment without its marker");
        }
        // A marker may be preceded by any number of fill bytes.
        while (m_at < m_data.size() && byteAt(m_data, m_at) == 0xff) {
            ++m_at;
        }
        if (m_at >= m_data.size()) {
            return endsEarly;
        }
        unsigned char const marker = byteAt(m_data, m_at++);
        if (marker == endOfImage) {
            // m_coded holds only the frame's components, each once, so equal sizes mean each
            // component was coded in some scan.
            if (!m_hasFrame || m_coded.size() != m_components.size()) {
                return QStringLiteral("Not an image: a JPEG component without its scan");
            }
            return QString();
        }
        // A zero after 0xff is a stuffed byte inside entropy-coded data, which is skipped, so it
        // cannot begin a segment here.
        if (marker == startOfImage || marker == 0x00) {
            return QStringLiteral("Not an image: a JPEG marker out of place");
        }
        if (jpegMarkerStandsAlone(marker)) {
            continue;
        }
        if (m_data.size() - m_at < 2) {
            return endsEarly;
        }
        int const length = bigEndian16(m_data, m_at);
        // The length counts its own two bytes, so 2 is the least. A segment may end exactly at the
        // file's end: at 10 in 20 bytes, a length of 10 is taken.
        if (length < 2 || length > m_data.size() - m_at) {
            return QStringLiteral("Not an image: a JPEG segment longer than the file");
        }
        QString refused;
        if (isOtherJpegFrame(marker)) {
            refused = QStringLiteral("Not an image: a JPEG in a coding other than sequential or progressive");
        } else if (isSequentialJpegFrame(marker) || isProgressiveJpegFrame(marker)) {
            refused = readFrame(m_at, length, isProgressiveJpegFrame(marker));
        } else if (marker == startOfScan) {
            refused = readScan(m_at, length);
        }
        if (!refused.isEmpty()) {
            return refused;
        }
        // Tables and the other segments that are neither frames nor scans are passed over whole.
        m_at += length;
        if (marker == startOfScan && !skipEntropyCodedData()) {
            return endsEarly;
        }
    }
}

QString Walk::readFrame(int at, int length, bool progressive)
{
    if (m_hasFrame) {
        return QStringLiteral("Not an image: a JPEG with a second frame");
    }
    // Length, sample precision, height, width, the number of components, then three bytes for each.
    int const count = length >= 8 ? byteAt(m_data, at + 7) : 0;
    if (count < 1 || length != 8 + 3 * count) {
        return QStringLiteral("Not an image: a JPEG frame header of the wrong length");
    }
    for (int index = 0; index < count; ++index) {
        char const component = m_data[at + 8 + 3 * index];
        if (m_components.contains(component)) {
            return QStringLiteral("Not an image: a JPEG frame that names a component twice");
        }
        m_components += component;
    }
    m_hasFrame = true;
    m_progressive = progressive;
    return QString();
}

QString Walk::readScan(int at, int length)
{
    if (!m_hasFrame) {
        return QStringLiteral("Not an image: a JPEG scan before its frame");
    }
    // Length, the number of components, two bytes for each, then three bytes of spectral selection.
    int const count = length >= 3 ? byteAt(m_data, at + 2) : 0;
    if (count < 1 || length != 6 + 2 * count) {
        return QStringLiteral("Not an image: a JPEG scan header of the wrong length");
    }
    if (m_progressive && ++m_scans > LUMATREL_ICON_MAX_JPEG_SCANS) {
        return QStringLiteral("Not an image: a progressive JPEG of more than %1 scans")
            .arg(QString::number(LUMATREL_ICON_MAX_JPEG_SCANS));
    }
    for (int index = 0; index < count; ++index) {
        char const component = m_data[at + 3 + 2 * index];
        if (!m_components.contains(component)) {
            return QStringLiteral("Not an image: a JPEG scan of a component its frame does not have");
        }
        // In a progressive image a component may come again and adds nothing; in a sequential one,
        // coming again refuses the file.
        if (!m_coded.contains(component)) {
            m_coded += component;
        } else if (!m_progressive) {
            return QStringLiteral("Not an image: a JPEG component in more than one scan");
        }
    }
    return QString();
}

bool Walk::skipEntropyCodedData()
{
    while (true) {
        // 0xff 0x00 is a stuffed data byte and 0xff followed by D0 to D7 is a restart, both inside
        // the data. Any other byte after 0xff begins the next marker, which is left at m_at for
        // run.
        int const marker = m_data.indexOf('\xff', m_at);
        if (marker < 0 || marker + 1 >= m_data.size()) {
            return false;
        }
        unsigned char const next = byteAt(m_data, marker + 1);
        if (next == 0x00 || isJpegRestart(next)) {
            m_at = marker + 2;
        } else if (next == 0xff) {
            // A fill byte: the marker follows.
            m_at = marker + 1;
        } else {
            m_at = marker;
            return true;
        }
    }
}

} // namespace

JpegMarkerWalk JpegMarkerWalk::walk(QByteArray const& data)
{
    if (data.size() < 2 || byteAt(data, 0) != 0xff || byteAt(data, 1) != startOfImage) {
        return refused(QStringLiteral("Not an image: a JPEG without its start marker"));
    }
    Walk walk(data);
    QString const refusal = walk.run();
    if (!refusal.isEmpty()) {
        return refused(refusal);
    }
    JpegMarkerWalk taken;
    taken.m_end = walk.end();
    // Bytes after the end marker are to be left out of what is kept: for example, with the end at
    // 500 in a file of 520 bytes, 20 go.
    taken.m_leavesBytesOut = walk.end() < data.size();
    return taken;
}

JpegMarkerWalk JpegMarkerWalk::refused(QString const& why)
{
    JpegMarkerWalk walk;
    walk.m_refusal = why;
    return walk;
}
