#pragma once

#include <QByteArray>
#include <QString>

// A JPEG's markers from its start to its end marker, walked before any decoder reads them,
// entropy-coded data and restart markers skipped. The decoder decodes every scan it meets over the
// whole image, however little the scan codes, so a small file could hold scans without number. A
// sequential image codes each component in exactly one scan: it is taken with at most as many scans
// as it has components, each component in one of them. A progressive image codes a component in
// several scans (its DC coefficients, then bands of the rest and their refinements): it is taken with
// at most the build's number of scans, each component in at least one of them. Either way it has one
// frame and its scans code only that frame's components. A decoder stops at the end marker, so what
// follows it is left out of what is kept.
class JpegMarkerWalk
{
public:
    static JpegMarkerWalk walk(QByteArray const& data);

    bool isAccepted() const { return m_refusal.isEmpty(); }
    // Why the bytes are refused; empty when accepted.
    QString const& refusal() const { return m_refusal; }
    bool leavesBytesOut() const { return m_leavesBytesOut; }
    // The walked bytes up to the end marker.
    QByteArray kept(QByteArray const& data) const { return data.left(m_end); }

private:
    static JpegMarkerWalk refused(QString const& why);

    QString m_refusal;
    int m_end = 0;
    bool m_leavesBytesOut = false;
};
