#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// A PNG's chunks from its header to its end, walked before any decoder reads them: each chunk must fit
// the file, and the file must hold its end chunk. A decoder inflates compressed text (zTXt, and iTXt
// whose compression flag is set) into the image's text, a few megabytes for each such chunk however
// small it is in the file, so those chunks are left out of what is kept; an icon needs none of them.
// So is every colour profile after the first: the decoder bounds the one it reads, and tools write
// one. So is what follows the end chunk, which a decoder never reads.
class PngChunkWalk
{
public:
    static PngChunkWalk walk(QByteArray const& data);

    bool isAccepted() const { return m_refusal.isEmpty(); }
    // Why the bytes are refused; empty when accepted.
    QString const& refusal() const { return m_refusal; }
    bool leavesBytesOut() const { return !m_leftOut.isEmpty() || m_leavesEndOut; }
    // The walked bytes up to the end chunk, without the chunks left out.
    QByteArray kept(QByteArray const& data) const;

private:
    struct Span
    {
        int from;
        int length;
    };

    static PngChunkWalk refused(QString const& why);

    QVector<Span> m_leftOut;
    // Just past the end chunk.
    int m_end = 0;
    bool m_leavesEndOut = false;
    QString m_refusal;
};
