#include "SocketPathReclaimer.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Deep enough for anything a person would build by hand, low enough to never run out of descriptors.
constexpr int maximumDepth = 32;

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
        return removeDirectory(nativePath);
    }
    description = S_ISSOCK(status.st_mode) ? QStringLiteral("a socket") : QStringLiteral("a file");
    return unlink(nativePath.constData()) == 0;
}
