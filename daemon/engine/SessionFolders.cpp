/*
 * Creates names for the per-session socket folders under a runtime directory and removes them.
 * pattern() gives mkdtemp its template. remove() deletes a folder's entries and then the folder;
 * when that fails it records the path in a process-wide set guarded by a mutex. retryFailed()
 * walks that set and drops each path it can now remove. removeStale() sweeps the directory for
 * pattern names and passes each real directory to remove().
 */
#include "SessionFolders.h"

#include "Descriptor.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace lumatrel::engine {

namespace {

char const folderPrefix[] = "session-";
constexpr std::size_t randomPartLength = 6; // mkdtemp's XXXXXX

// Never destroyed: a session may end while the process runs its exit-time destructors.
struct FailedRemovals
{
    std::mutex mutex;
    std::set<std::string> folders;
};

FailedRemovals& failedRemovals()
{
    static FailedRemovals* const instance = new FailedRemovals();
    return *instance;
}

bool isSessionFolderName(char const* name)
{
    // Example: "session-" is 8 characters, so only names of exactly 14 characters match, the
    // prefix plus six more; "session-abc" does not.
    std::size_t const prefixLength = sizeof folderPrefix - 1;
    return std::strncmp(name, folderPrefix, prefixLength) == 0 && std::strlen(name) == prefixLength + randomPartLength;
}

// The folder holds the session's socket and nothing else; it is opened without following a link,
// so that nothing outside the runtime directory is ever touched.
bool removeFolder(std::string const& folder)
{
    Descriptor descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!descriptor.valid()) {
        // A folder that is already gone counts as removed.
        return errno == ENOENT;
    }
    DIR* const entries = fdopendir(descriptor.get());
    if (!entries) {
        return false;
    }
    // Released only after fdopendir succeeded; when fdopendir fails, the Descriptor still owns the
    // descriptor and closes it.
    descriptor.release(); // closedir closes it
    bool removed = true;
    while (dirent const* entry = readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        if (unlinkat(dirfd(entries), entry->d_name, 0) != 0 && errno != ENOENT) {
            removed = false;
        }
    }
    closedir(entries);
    // The folder itself is removed only when every entry went; a folder that vanished in the
    // meantime counts as removed.
    return removed && (rmdir(folder.c_str()) == 0 || errno == ENOENT);
}

} // namespace

std::string SessionFolders::pattern(std::string const& runtimeDirectory)
{
    return runtimeDirectory + "/" + folderPrefix + std::string(randomPartLength, 'X');
}

bool SessionFolders::remove(std::string const& folder)
{
    if (removeFolder(folder)) {
        return true;
    }
    FailedRemovals& failed = failedRemovals();
    std::lock_guard<std::mutex> lock(failed.mutex);
    failed.folders.insert(folder);
    return false;
}

void SessionFolders::retryFailed()
{
    FailedRemovals& failed = failedRemovals();
    std::lock_guard<std::mutex> lock(failed.mutex);
    for (auto folder = failed.folders.begin(); folder != failed.folders.end();) {
        // erase returns the following element, so the walk goes on without using an invalidated
        // iterator.
        folder = removeFolder(*folder) ? failed.folders.erase(folder) : std::next(folder);
    }
}

void SessionFolders::removeStale(std::string const& runtimeDirectory)
{
    DIR* const entries = opendir(runtimeDirectory.c_str());
    if (!entries) {
        return;
    }
    while (dirent const* entry = readdir(entries)) {
        if (!isSessionFolderName(entry->d_name)) {
            continue;
        }
        struct stat status = {};
        // Checks the entry itself and not a link's target, so a link named like a session folder
        // is skipped.
        if (fstatat(dirfd(entries), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode)) {
            remove(runtimeDirectory + "/" + entry->d_name);
        }
    }
    closedir(entries);
}

} // namespace lumatrel::engine
