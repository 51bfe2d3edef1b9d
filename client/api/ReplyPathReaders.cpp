/*
 * Walks a reply of nested maps along a dotted path and reads the value at its end; the two typed
 * readers take that value from getItem and accept only their own types.
 */
#include "ReplyPathReaders.h"

#include <QStringList>
#include <QVariantMap>

QVariant getItem(QVariant const& root, QString const& path)
{
    QVariant current = root;
    // Empty parts stay, so "a..b" looks up the key "" between a and b, and an empty path looks up
    // "" in the root.
    for (auto const& key : path.split(QLatin1Char('.'), Qt::KeepEmptyParts)) {
        // Once a step yields a null value, the remaining keys are skipped and that null is the
        // result.
        if (current.isNull()) {
            continue;
        }
        // A value that is not a map converts to an empty one, so the next key is not found and the
        // result is absent.
        QVariantMap const map = current.toMap();
        auto const found = map.constFind(key);
        if (found == map.cend()) {
            return QVariant();
        }
        current = found.value();
    }
    return current;
}

std::string getStringItem(QVariant const& root, QString const& path)
{
    QVariant const value = getItem(root, path);
    return value.userType() == QMetaType::QString ? value.toString().toStdString() : std::string();
}

bool getBoolItem(QVariant const& root, QString const& path)
{
    QVariant const value = getItem(root, path);
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
        return value.toString().toUpper() == QLatin1String("TRUE");
    default:
        return false;
    }
}
