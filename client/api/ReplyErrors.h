#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The backend's error list, the reply key "errors": an array of objects. Every request reads the list
// here; what an entry must carry to count differs by request and is said where each reads it.
class ReplyErrors
{
public:
    // The list's entries, in order; a missing key, or a value that is not an array, gives none.
    static QVariantList entries(QVariantMap const& reply);
    // The entries' "message" texts that are not empty, in order and joined by line feeds (a repeated
    // text is kept) and cut to a readable length, or withoutMessage when no entry has one.
    static QString messages(QVariantList const& entries, QString const& withoutMessage);
};
