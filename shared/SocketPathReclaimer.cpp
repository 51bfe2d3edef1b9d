#include "SocketPathReclaimer.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Deep enough for anything a person would build by hand, low enough to never run out of descriptors;
// a deeper tree stays behind under its new name, away from the path.
constexpr int maximumDepth = 32;
constexpr int renameAttempts = 8;

bool removeDirectoryContents(int directory, int depth)
{
    if (depth > maximumDepth) {
        close(directory);
        return false;
    }
    DIR* listing = fdopendir(directory);
    if (!listing) {
        close(directory);
        return false;
    }
    bool removedAll = true;
    while (dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        if (unlinkat(dirfd(listing), entry->d_name, 0) == 0) {
            continue;
        }
        int const child = openat(dirfd(listing), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0 || !removeDirectoryContents(child, depth + 1)
            || unlinkat(dirfd(listing), entry->d_name, AT_REMOVEDIR) != 0) {
            removedAll = false;
        }
    }
    closedir(listing);
    return removedAll;
}

bool removeDirectory(QByteArray const& path)
{
    int const directory = open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (directory < 0) {
        return false;
    }
    return removeDirectoryContents(directory, 0) && rmdir(path.constData()) == 0;
}

// Renames the entry at the path to a fresh random name next to it; the new path, or empty.
QByteArray moveAside(QByteArray const& path)
{
    for (int attempt = 0; attempt < renameAttempts; ++attempt) {
        QByteArray const aside = path + ".taken-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        if (renameat2(AT_FDCWD, path.constData(), AT_FDCWD, aside.constData(), RENAME_NOREPLACE) == 0) {
            return aside;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return QByteArray();
}

} // namespace

bool SocketPathReclaimer::reclaim(QString const& path, QString& description)
{
    QByteArray const nativePath = path.toLocal8Bit();
    struct stat status
    {
    };
    if (lstat(nativePath.constData(), &status) != 0) {
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        description = QStringLiteral("a directory");
        QByteArray const aside = moveAside(nativePath);
        if (aside.isEmpty()) {
            return false;
        }
        removeDirectory(aside);
        return true;
    }
    description = S_ISSOCK(status.st_mode) ? QStringLiteral("a socket") : QStringLiteral("a file");
    return unlink(nativePath.constData()) == 0;
}
