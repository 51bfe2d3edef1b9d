#include "ProfileTokenizer.h"

namespace lumatrel::engine {

namespace {

enum class State
{
    Between,
    Plain,
    DoubleQuoted,
    SingleQuoted
};

} // namespace

bool ProfileTokenizer::isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string ProfileTokenizer::trim(std::string const& text)
{
    std::size_t first = 0;
    while (first < text.size() && isBlank(text[first])) {
        ++first;
    }
    std::size_t last = text.size();
    while (last > first && isBlank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

std::optional<std::vector<std::string>> ProfileTokenizer::split(std::string const& line)
{
    std::vector<std::string> words;
    std::string word;
    State state = State::Between;
    bool escaped = false;
    // The end of the line counts as a blank, so a plain word ends there.
    for (std::size_t i = 0; i <= line.size(); ++i) {
        char const c = i < line.size() ? line[i] : '\0';
        bool const blank = c == '\0' || isBlank(c);
        if (!escaped && c == '\\' && state != State::SingleQuoted) {
            escaped = true;
            continue;
        }
        bool take = false;
        bool ends = false;
        if (state == State::Between) {
            if (!blank) {
                // A comment starts here even after a backslash, as in the program.
                if (c == '#' || c == ';') {
                    break;
                }
                if (!escaped && c == '"') {
                    state = State::DoubleQuoted;
                } else if (!escaped && c == '\'') {
                    state = State::SingleQuoted;
                } else {
                    take = true;
                    state = State::Plain;
                }
            }
        } else if (state == State::Plain) {
            ends = !escaped && blank;
            take = !ends;
        } else if (state == State::DoubleQuoted) {
            ends = !escaped && c == '"';
            take = !ends;
        } else {
            ends = c == '\'';
            take = !ends;
        }
        if (take && c == '\0') {
            take = false; // a backslash or an open quote at the end of the line
        }
        if (escaped && take && c != '\\' && c != '"' && !blank) {
            return std::nullopt;
        }
        escaped = false;
        if (take) {
            word += c;
        }
        if (ends) {
            words.push_back(word);
            word.clear();
            state = State::Between;
            if (words.size() > maxWords) {
                return std::nullopt;
            }
        }
    }
    if (state != State::Between) {
        return std::nullopt;
    }
    return words;
}

std::string ProfileTokenizer::quote(std::string const& word)
{
    std::string quoted = "\"";
    for (char const c : word) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace lumatrel::engine
