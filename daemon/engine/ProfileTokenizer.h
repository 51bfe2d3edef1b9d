// Splits one profile line into words the way the openvpn program reads them: blanks separate,
// double quotes group with backslash escapes, single quotes group literally, and a word that
// starts with '#' or ';' begins a comment.
#pragma once

#include <string>
#include <vector>

namespace lumatrel::engine {

class ProfileTokenizer
{
public:
    static std::vector<std::string> split(std::string const& line);
    // One word written back so that the openvpn program reads exactly this word.
    static std::string quote(std::string const& word);
};

} // namespace lumatrel::engine
