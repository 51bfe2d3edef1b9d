#include "ServerIPAddressHandler.h"

#include "engine/IPAddressText.h"

#include <algorithm>

namespace {

char lowerAscii(char character)
{
    return (character >= 'A' && character <= 'Z') ? static_cast<char>(character - 'A' + 'a') : character;
}

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

// The first case-insensitive occurrence of a lower-case word at or after from.
std::size_t findWord(std::string const& text, std::string const& word, std::size_t from)
{
    auto const begin = text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size()));
    auto const found = std::search(
        begin, text.end(), word.begin(), word.end(), [](char left, char right) { return lowerAscii(left) == right; });
    return found == text.end() ? std::string::npos : static_cast<std::size_t>(found - text.begin());
}

// Remembers the last answer of a forward search, so that later candidates, which always search from
// further on, do not scan the same stretch again.
class ForwardSearch
{
public:
    explicit ForwardSearch(std::function<std::size_t(std::size_t)> search)
        : m_search(std::move(search))
    {
    }

    std::size_t from(std::size_t position)
    {
        if (!m_known || (m_found != std::string::npos && m_found < position)) {
            m_found = m_search(position);
            m_known = true;
        }
        return m_found;
    }

private:
    std::function<std::size_t(std::size_t)> m_search;
    std::size_t m_found = std::string::npos;
    bool m_known = false;
};

} // namespace

ServerIPAddressHandler::ServerIPAddressHandler(std::function<void(std::string const&)> callback)
    : m_callback(std::move(callback))
{
}

OpenVPNHandlerResult ServerIPAddressHandler::handleVPNNotification(VPNNotification, std::string const& message)
{
    if (message.empty()) {
        return OpenVPNHandlerResult::Continue;
    }
    // The desktop stores the address and sends it on: nothing but an IP address is ever reported.
    if (auto address = findServerAddress(message);
        address && lumatrel::engine::IPAddressText::isValid(*address) && m_callback) {
        m_callback(*address);
    }
    return OpenVPNHandlerResult::Continue;
}

std::optional<std::string> ServerIPAddressHandler::findServerAddress(std::string const& text)
{
    static std::string const prefix = "connecting to [";
    static std::string const via = "via";
    std::size_t const size = text.size();

    ForwardSearch closingBracket([&](std::size_t from) { return text.find(']', from); });
    ForwardSearch closingParenthesis([&](std::size_t from) { return text.find(')', from); });
    ForwardSearch lineEnd([&](std::size_t from) { return text.find_first_of("\r\n", from); });
    ForwardSearch viaWord([&](std::size_t from) { return findWord(text, via, from); });

    for (std::size_t start = findWord(text, prefix, 0); start != std::string::npos;
         start = findWord(text, prefix, start + 1)) {
        // [^\]]+ \] : at least one character, then up to the first closing bracket.
        std::size_t position = start + prefix.size();
        if (position >= size) {
            return std::nullopt;
        }
        if (text[position] == ']') {
            continue;
        }
        std::size_t const bracket = closingBracket.from(position);
        if (bracket == std::string::npos) {
            return std::nullopt; // no later candidate has one either
        }
        // \:(\d+) followed by " (" : the digits are taken greedily; fewer would leave a digit, not a blank.
        position = bracket + 1;
        if (position >= size || text[position] != ':') {
            continue;
        }
        std::size_t const digits = ++position;
        while (position < size && isDigit(text[position])) {
            ++position;
        }
        if (position == digits || position + 1 >= size || text[position] != ' ' || text[position + 1] != '(') {
            continue;
        }
        // \(([^)]+)\) : at least one character, then up to the first closing parenthesis.
        std::size_t const address = position + 2;
        if (address >= size) {
            return std::nullopt;
        }
        if (text[address] == ')') {
            continue;
        }
        std::size_t const parenthesis = closingParenthesis.from(address);
        if (parenthesis == std::string::npos) {
            return std::nullopt;
        }
        // .*via.* : "via" on the same line, since "." stops at a line end.
        std::size_t const rest = parenthesis + 1;
        std::size_t const end = std::min(lineEnd.from(rest), size);
        std::size_t const word = viaWord.from(rest);
        if (word != std::string::npos && word + via.size() <= end) {
            return text.substr(address, parenthesis - address);
        }
    }
    return std::nullopt;
}
