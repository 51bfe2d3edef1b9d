// A second reader of profile text, written from the openvpn program's own reading rules and
// sharing no code with the engine: lines as fgets() gives them in a 257-byte buffer (a line of
// 255 bytes and its line feed is too long for the program, 254 pass), words as
// the program's line parser splits them, inline blocks that end at the first line whose text,
// after any white space, starts with the closing tag, and <connection> blocks read again as
// profiles of their own. The fuzz target checks the validator's output against it.
#pragma once

#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace programreader {

struct Item
{
    std::vector<std::string> words; // a directive; empty for a block
    std::string block; // an inline block's name
    std::string content; // its text as the program keeps it
    std::vector<Item> connection; // a <connection> block, read as a profile
};

// The program's C white space (its parser also stops at the terminating NUL).
inline bool programSpace(char c)
{
    return c == '\0' || std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The program's parse_line: nothing on error, as the program refuses the line.
inline std::optional<std::vector<std::string>> parseLine(std::string const& line)
{
    enum
    {
        initial,
        quoted,
        unquoted,
        singleQuoted
    } state
        = initial;
    std::vector<std::string> words;
    std::string parameter;
    bool backslash = false;
    std::string text = line;
    text.push_back('\0');
    for (std::size_t at = 0; at < text.size(); ++at) {
        char const in = text[at];
        char out = 0;
        if (!backslash && in == '\\' && state != singleQuoted) {
            backslash = true;
            continue;
        }
        bool done = false;
        if (state == initial) {
            if (!programSpace(in)) {
                if (in == ';' || in == '#') {
                    break;
                }
                if (!backslash && in == '"') {
                    state = quoted;
                } else if (!backslash && in == '\'') {
                    state = singleQuoted;
                } else {
                    out = in;
                    state = unquoted;
                }
            }
        } else if (state == unquoted) {
            if (!backslash && programSpace(in)) {
                done = true;
            } else {
                out = in;
            }
        } else if (state == quoted) {
            if (!backslash && in == '"') {
                done = true;
            } else {
                out = in;
            }
        } else if (in == '\'') {
            done = true;
        } else {
            out = in;
        }
        if (done) {
            words.push_back(parameter);
            parameter.clear();
            state = initial;
        }
        if (backslash && out && !(out == '\\' || out == '"' || programSpace(out))) {
            return std::nullopt; // "Bad backslash usage"
        }
        backslash = false;
        if (out) {
            parameter.push_back(out);
        }
        if (words.size() >= 16) {
            break; // the program reads no more parameters from the line
        }
    }
    if (state != initial) {
        return std::nullopt;
    }
    return words;
}

class Lines
{
public:
    // limit: the program's line buffer (0 reads whole lines, for text the program never sees).
    Lines(std::string const& text, std::size_t limit)
        : text_(text)
        , limit_(limit)
    {
    }

    bool next(std::string& line)
    {
        if (at_ >= text_.size()) {
            return false;
        }
        std::size_t end = text_.find('\n', at_);
        end = end == std::string::npos ? text_.size() : end + 1;
        if (limit_ > 0 && end - at_ > limit_ - 1) {
            end = at_ + limit_ - 1;
        }
        line = text_.substr(at_, end - at_);
        at_ = end;
        return true;
    }

private:
    std::string const& text_;
    std::size_t limit_;
    std::size_t at_ = 0;
};

// The whole profile as the program reads it, or nothing where it would stop with an error.
inline std::optional<std::vector<Item>> read(std::string const& text, std::size_t limit, bool topLevel = true)
{
    std::vector<Item> items;
    Lines lines(text, limit);
    std::string line;
    bool first = true;
    while (lines.next(line)) {
        if (limit > 0 && topLevel && line.size() == limit - 1) {
            return std::nullopt; // "Maximum option line length exceeded"
        }
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            line.erase(0, 3);
        }
        first = false;
        // The program's string functions end the line at a NUL.
        line = line.substr(0, line.find('\0'));
        auto words = parseLine(line);
        if (!words) {
            return std::nullopt;
        }
        if (words->empty()) {
            continue;
        }
        std::string& name = words->front();
        if (name.size() > 2 && name.compare(0, 2, "--") == 0) {
            name.erase(0, 2); // the program leaves "--" alone as it is
        }
        if (words->size() == 1 && name.size() >= 2 && name.front() == '<' && name.back() == '>') {
            Item item;
            item.block = name.substr(1, name.size() - 2);
            std::string const closeTag = "</" + item.block + ">";
            bool closed = false;
            std::string inner;
            while (lines.next(inner)) {
                std::size_t start = 0;
                while (start < inner.size() && std::isspace(static_cast<unsigned char>(inner[start]))) {
                    ++start;
                }
                if (inner.compare(start, closeTag.size(), closeTag) == 0) {
                    closed = true;
                    break;
                }
                item.content += inner.substr(0, inner.find('\0'));
            }
            if (!closed) {
                return std::nullopt; // "Endtag missing"
            }
            if (item.block == "connection") {
                auto inside = read(item.content, limit, false);
                if (!inside) {
                    return std::nullopt;
                }
                item.connection = *inside;
            }
            items.push_back(item);
            continue;
        }
        Item item;
        item.words = *words;
        items.push_back(item);
    }
    return items;
}

} // namespace programreader
