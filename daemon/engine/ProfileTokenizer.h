// Splits one profile line into words the way the openvpn program reads them: blanks (every C
// white-space byte) separate, double quotes group with backslash escapes, single quotes group
// literally, and a word that starts with '#' or ';' begins a comment. What the program refuses
// (an open quote, a backslash before anything but a backslash, a quote or a blank, too many
// words) is refused here too, so the validator never reads a line otherwise than the program.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumatrel::engine {

class ProfileTokenizer
{
public:
    // The program reads at most this many words of a line.
    static constexpr std::size_t maxWords = 16;

    // The words, or nothing when the program would refuse the line.
    static std::optional<std::vector<std::string>> split(std::string const& line);
    // One word written back so that the openvpn program reads exactly this word.
    static std::string quote(std::string const& word);

    // The program skips these bytes before a word and before a closing block tag.
    static bool isBlank(char c);
    // The line without the blanks at either end.
    static std::string trim(std::string const& text);
};

} // namespace lumatrel::engine
