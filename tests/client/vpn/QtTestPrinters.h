#pragma once

// Failed comparisons of Qt texts print as text instead of raw bytes.
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(QString const& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}

inline void PrintTo(QStringList const& list, std::ostream* stream)
{
    *stream << "{";
    for (int index = 0; index < list.size(); ++index) {
        *stream << (index ? ",\n  " : "\n  ");
        PrintTo(list.at(index), stream);
    }
    *stream << " }";
}
