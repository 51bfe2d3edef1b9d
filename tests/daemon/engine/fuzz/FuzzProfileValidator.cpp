// Fuzzes the profile validator with hostile profile text.
//
// Input: the profile after a fixed first line that names a server, so most inputs reach the
// directive and block checks. Whenever the validator accepts a profile, its output is read again
// by an independent reader written from the openvpn program's own rules, and:
//  - the program reads the output without error and finds the directives and blocks that the
//    program would find in the input, apart from what the validator drops or adds (same names in
//    the same order, the same block content line for line once each line is trimmed);
//  - the validator accepts its own output and writes it again unchanged.
#include "ProfileTokenizer.h"
#include "ProfileValidator.h"
#include "ProgramProfileReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace lumatrel::engine;

namespace {

// The program's line buffer, in bytes.
constexpr std::size_t programBuffer = 257;

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

std::vector<std::string> trimmedLines(std::string const& content)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < content.size()) {
        std::size_t end = content.find('\n', at);
        end = end == std::string::npos ? content.size() : end;
        lines.push_back(ProfileTokenizer::trim(content.substr(at, end - at)));
        at = end + 1;
    }
    return lines;
}

// The directive an item runs: "setenv opt <directive>" is the program's way of running that
// directive.
std::string directiveName(programreader::Item const& item)
{
    if (item.words.size() >= 3 && item.words[0] == "setenv" && item.words[1] == "opt") {
        return item.words[2];
    }
    return item.words.front();
}

// What the comparison looks at: a directive's name, or a block's name and trimmed lines.
std::vector<std::string> outline(std::vector<programreader::Item> const& items, std::vector<std::string> const& dropped)
{
    std::vector<std::string> result;
    for (auto const& item : items) {
        if (!item.words.empty()) {
            std::string const name = directiveName(item);
            if (std::find(dropped.begin(), dropped.end(), name) == dropped.end()) {
                result.push_back(name);
            }
            continue;
        }
        result.push_back("<" + item.block + ">");
        if (item.block == "connection") {
            auto const inner = outline(item.connection, dropped);
            result.insert(result.end(), inner.begin(), inner.end());
        } else {
            auto const lines = trimmedLines(item.content);
            for (auto const& line : lines) {
                result.push_back("|" + line);
            }
        }
        result.push_back("</" + item.block + ">");
    }
    return result;
}

bool hasDirective(std::vector<programreader::Item> const& items, std::string const& name)
{
    return std::any_of(items.begin(), items.end(),
        [&](auto const& item) { return !item.words.empty() && directiveName(item) == name; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const input = "remote vpn.example.test 1194\n" + std::string(reinterpret_cast<char const*>(data), size);
    ValidatedProfile const result = ProfileValidator::validate(input, false);
    if (!result.valid) {
        return 0;
    }

    auto const output = programreader::read(result.profile, programBuffer);
    check(output.has_value());
    // The validator reads whole lines of any length; what it writes fits the program's buffer.
    auto const original = programreader::read(input, 0);
    check(original.has_value());

    std::vector<std::string> expected;
    if (!hasDirective(*original, "client")) {
        expected.push_back("client");
    }
    if (!hasDirective(*original, "dev")) {
        expected.push_back("dev");
    }
    auto const read = outline(*original, result.droppedDirectives);
    expected.insert(expected.end(), read.begin(), read.end());
    check(outline(*output, {}) == expected);

    ValidatedProfile const again = ProfileValidator::validate(result.profile, false);
    check(again.valid && again.profile == result.profile && again.droppedDirectives.empty());
    return 0;
}
