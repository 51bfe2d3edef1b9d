// The private socket folders of the sessions under the service's runtime directory. A folder whose
// removal failed (the directory read-only or full for a moment) would otherwise stay for ever: it
// is remembered and removed again at the next session, and every folder of this kind found when
// the service starts is a leftover of an earlier run.
#pragma once

#include <string>

namespace lumatrel::engine {

class SessionFolders
{
public:
    // The name pattern of a session folder, for mkdtemp.
    static std::string pattern(std::string const& runtimeDirectory);
    // Removes the folder and the socket in it; remembers it for a later attempt when that fails.
    static bool remove(std::string const& folder);
    // Removes the folders whose removal failed before.
    static void retryFailed();
    // Removes every session folder in the runtime directory; only when no session runs.
    static void removeStale(std::string const& runtimeDirectory);
};

} // namespace lumatrel::engine
