// Points every folder Qt derives for the user (home, settings, data, cache, runtime) into a folder
// of the test's own, each only for its owner, and the program's log into its "logs", so that
// nothing of a run reaches the user's folders.
#pragma once

#include "LoggerManager.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Returns the log folder.
inline QString usePrivateUserFolders(QTemporaryDir const& root)
{
    for (char const* variable : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
        QString const folder = root.filePath(QString::fromLatin1(variable).toLower());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, folder.toLocal8Bit());
    }
    QString const logFolder = root.filePath(QStringLiteral("logs"));
    QDir().mkpath(logFolder);
    LoggerManager::setFolderOverride(logFolder);
    return logFolder;
}
