/*
 * Checks or narrows a folder to owner-only access for the effective user.
 */
#include "OwnerOnlyFolder.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool OwnerOnlyFolder::tighten(QString const& folder)
{
    int const descriptor
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat status = {};
    // Checked and changed through one descriptor opened without following a link, so the fchmod
    // reaches the same folder that was checked; a folder owned by someone else yields false and is
    // left alone.
    bool const isOwn = ::fstat(descriptor, &status) == 0 && status.st_uid == ::geteuid();
    bool const isOwnerOnly = isOwn && ((status.st_mode & 077) == 0 || ::fchmod(descriptor, 0700) == 0);
    ::close(descriptor);
    return isOwnerOnly;
}

bool OwnerOnlyFolder::isPrivate(QString const& folder)
{
    struct stat status = {};
    // Requires exactly 0700.
    return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & 0777) == 0700;
}
