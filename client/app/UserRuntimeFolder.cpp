#include "UserRuntimeFolder.h"

#include "LumatrelBuildSettings.h"
#include "OwnerOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes each missing folder of the path 0700, as the data folders of a fresh account are meant to
// be; folders that exist keep their modes.
bool makePrivatePath(QString const& folder)
{
    QString path;
    for (QString const& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (!QFileInfo::exists(path) && ::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

QString privateDataFolder()
{
    QString const data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        return QString();
    }
    QString const folder
        = QDir(data).filePath(QStringLiteral(LUMATREL_PRODUCT_NAME "/" LUMATREL_CLIENT_PRIVATE_RUNTIME_FOLDER));
    if (!makePrivatePath(QDir::cleanPath(QDir(folder).absolutePath())) || !OwnerOnlyFolder::tighten(folder)) {
        return QString();
    }
    return folder;
}

} // namespace

QString UserRuntimeFolder::path()
{
    // Checked here, not by Qt's runtime location: for a folder it rejects (after su, the session's
    // folder belongs to the user who logged in) Qt substitutes one under TMPDIR, and it creates a
    // missing one and accepts a relative name.
    QString const runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && OwnerOnlyFolder::isPrivate(runtime)) {
        return runtime;
    }
    return privateDataFolder();
}

QString UserRuntimeFolder::filePath(QString const& name)
{
    QString const folder = path();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}
