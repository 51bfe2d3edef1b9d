#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// What the first bytes of an icon say, read without any image decoder: its format, recognised by its
// signature among the few a platform bar uses, and its size as that format's own header gives it.
// Anything else is refused here, so that no decoder ever guesses at bytes from outside.
class IconHeader
{
public:
    // PNG, or JPEG in sequential or progressive Huffman coding (the marker walk bounds the scans
    // that the latter is decoded in); lossless, hierarchical and arithmetic coding are refused.
    static IconHeader read(QByteArray const& data);

    bool isAccepted() const { return m_refusal.isEmpty(); }
    // Why the bytes are refused; empty when accepted.
    QString const& refusal() const { return m_refusal; }
    // "png" or "jpeg", the name Qt's image readers go by.
    QByteArray const& format() const { return m_format; }
    QSize size() const { return m_size; }

private:
    static IconHeader refused(QString const& why);
    static IconHeader readPng(QByteArray const& data);
    static IconHeader readJpeg(QByteArray const& data);

    QByteArray m_format;
    QSize m_size;
    QString m_refusal;
};
