/*
 * Finds the folder that icons are kept in and prunes it. holds compares canonical paths, so links
 * and ".." resolve before the match. Removal touches only lowercase "{uuid}." names that the
 * caller does not keep, and a download's temporary file is among them.
 */
#include "IconFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

QString IconFolder::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

bool IconFolder::holds(QString const& file)
{
    auto const folder = QFileInfo(path()).canonicalFilePath();
    // A missing folder has no canonical path, so no file is held until the folder exists.
    return !folder.isEmpty() && QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath() == folder;
}

void IconFolder::removeIconFilesOtherThan(QSet<QString> const& keptNames)
{
    static QRegularExpression const iconName(
        QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}\\."));
    QDir const folder(path());
    if (path().isEmpty() || !folder.exists()) {
        return;
    }
    auto const entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (auto const& entry : entries) {
        if (entry.isFile() && !entry.isSymLink() && iconName.match(entry.fileName()).hasMatch()
            && !keptNames.contains(entry.fileName())) {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}
