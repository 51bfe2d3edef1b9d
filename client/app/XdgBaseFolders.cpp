#include "XdgBaseFolders.h"

#include <QDir>
#include <QFile>
#include <QStringList>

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
        QStringList const folders = qEnvironmentVariable(name).split(QLatin1Char(':'));
        QStringList absolute;
        for (QString const& folder : folders) {
            if (QDir::isAbsolutePath(folder)) {
                absolute << folder;
            }
        }
        if (absolute.isEmpty()) {
            qunsetenv(name);
        } else if (absolute.size() != folders.size()) {
            qputenv(name, QFile::encodeName(absolute.join(QLatin1Char(':'))));
        }
    }
}
