// Merges a profile text into the single self-contained text a session runs. Profiles must carry
// certificates and keys inline: the service runs as root and the text comes from a local
// socket, so a directive naming a file is refused instead of followed.
#pragma once

#include <cstddef>
#include <string>

namespace lumatrel::engine {

class ProfileMerge
{
public:
    static constexpr std::size_t maxLineLength = 512; // bytes, counting the line feed
    static constexpr std::size_t maxProfileSize = 262144; // bytes

    // Throws ProfileMergeError.
    static std::string merge(std::string const& profile);

    // Directives whose argument is a file name in the openvpn program.
    static bool namesFile(std::string const& directive);
};

} // namespace lumatrel::engine
