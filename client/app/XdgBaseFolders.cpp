#include "XdgBaseFolders.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

namespace {

char const* const singleFolders[]
    = { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR" };
char const* const folderLists[] = { "XDG_DATA_DIRS", "XDG_CONFIG_DIRS" };

} // namespace

void XdgBaseFolders::ignoreRelativePaths()
{
    for (char const* name : singleFolders) {
        if (qEnvironmentVariableIsSet(name) && !QDir::isAbsolutePath(qEnvironmentVariable(name))) {
            qunsetenv(name);
        }
    }
    for (char const* name : folderLists) {
        if (!qEnvironmentVariableIsSet(name)) {
            continue;
        }
        // Split as bytes and kept as bytes: a folder whose name is no text in the locale's encoding
        // (Latin-1 beside UTF-8, say) would not survive being decoded and encoded again, and the
        // programs started from here inherit the list.
        QList<QByteArray> const folders = qgetenv(name).split(':');
        QList<QByteArray> absolute;
        for (QByteArray const& folder : folders) {
            if (QDir::isAbsolutePath(QFile::decodeName(folder))) {
                absolute << folder;
            }
        }
        if (absolute.isEmpty()) {
            qunsetenv(name);
        } else if (absolute.size() != folders.size()) {
            qputenv(name, absolute.join(':'));
        }
    }
}
