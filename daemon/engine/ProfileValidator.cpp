#include "ProfileValidator.h"

#include "ProfileDirectiveTable.h"
#include "ProfileTokenizer.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <vector>

namespace lumatrel::engine {

namespace {

using Words = std::vector<std::string>;

// The openvpn program reads profile lines of at most 254 bytes before the line feed.
constexpr std::size_t programLineLimit = 255;

// The program skips a UTF-8 byte order mark at the start of the profile.
std::string const byteOrderMark = "\xEF\xBB\xBF";

// The program reads a line's first word "--name" as "name"; "--" alone stays itself.
std::string withoutDoubleDash(std::string const& word)
{
    return word.size() > 2 && word.compare(0, 2, "--") == 0 ? word.substr(2) : word;
}

// The program opens an inline block at a line whose only word stands between '<' and '>', however
// the word was quoted and whatever comment follows it.
bool isBlockTag(Words const& words, std::string& name, bool& closing)
{
    if (words.size() != 1) {
        return false;
    }
    std::string const& word = words.front();
    if (word.size() < 2 || word.front() != '<' || word.back() != '>') {
        return false;
    }
    closing = word.size() > 2 && word[1] == '/';
    name = word.substr(closing ? 2 : 1, word.size() - (closing ? 3 : 2));
    return true;
}

// The program ends a block at the first line that starts with its closing tag once blanks are
// skipped, whatever follows the tag on that line.
bool startsWithClosingTag(std::string const& text, std::string const& block)
{
    std::string const tag = "</" + block + ">";
    return text.compare(0, tag.size(), tag) == 0;
}

// Block content is written one trimmed line at a time, and may hold any text but control
// characters: PEM and base64, hex keys, their header and "-----" lines, comments, and the text dump
// some generators put before a certificate. A line that starts with '<' could close the block in the
// program, which skips every blank before it looks for the tag.
bool isBlockContent(std::string const& text)
{
    return (text.empty() || text.front() != '<') && std::none_of(text.begin(), text.end(), [](char c) {
        auto const byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// What a refused line is named by: its first word when that looks like a directive's name.
std::string lineName(std::string const& text)
{
    std::size_t end = 0;
    while (end < text.size() && !ProfileTokenizer::isBlank(text[end])) {
        ++end;
    }
    std::string const first = text.substr(0, end);
    bool const plain = !first.empty() && first.size() <= 64 && std::all_of(first.begin(), first.end(), [](char c) {
        return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '-';
    });
    return plain ? first : "profile";
}

class Checker
{
public:
    explicit Checker(bool disableClientCert)
        : disableClientCert_(disableClientCert)
    {
    }

    ValidatedProfile run(std::string const& merged)
    {
        std::istringstream input(
            merged.compare(0, byteOrderMark.size(), byteOrderMark) == 0 ? merged.substr(byteOrderMark.size()) : merged);
        std::string line;
        while (std::getline(input, line)) {
            if (!result_.offendingDirective.empty()) {
                break;
            }
            if (line.find('\0') != std::string::npos) {
                return fail("profile");
            }
            std::string const text = ProfileTokenizer::trim(line);
            if (block_.empty()) {
                profileLine(text, body_);
            } else {
                continueBlock(text);
            }
        }
        if (!result_.offendingDirective.empty()) {
            return result_;
        }
        if (!block_.empty()) {
            return fail(block_); // unterminated
        }
        if (!hasRemote_) {
            return fail("remote");
        }
        // Remotes outside a connection block take the profile's last port and protocol.
        appendRemotes(looseRemotes_, profileDefaults_);
        std::string head;
        if (!hasClient_) {
            head += "client\n";
        }
        if (!hasDev_) {
            head += "dev \"tun\"\n";
        }
        result_.valid = true;
        result_.profile = head + body_;
        return result_;
    }

private:
    ValidatedProfile fail(std::string const& directive)
    {
        // Only a plain name is reported: what stands first on a garbled line may be anything.
        if (result_.offendingDirective.empty()) {
            result_.offendingDirective = lineName(directive);
        }
        result_.valid = false;
        result_.profile.clear();
        result_.remotes.clear();
        result_.droppedDirectives.clear();
        return result_;
    }

    void noteDropped(std::string const& name)
    {
        auto& dropped = result_.droppedDirectives;
        if (std::find(dropped.begin(), dropped.end(), name) == dropped.end()) {
            dropped.push_back(name);
        }
    }

    // A line outside inline blocks: a directive, a block tag or nothing.
    void profileLine(std::string const& text, std::string& out, bool inConnection = false)
    {
        auto split = ProfileTokenizer::split(text);
        if (!split) {
            fail(lineName(text)); // the program would refuse the line
            return;
        }
        Words words = std::move(*split);
        if (words.empty()) {
            return;
        }
        words.front() = withoutDoubleDash(words.front());
        std::string name;
        bool closing = false;
        if (isBlockTag(words, name, closing)) {
            if (inConnection) {
                fail(block_); // nested
            } else {
                openBlock(name, closing);
            }
            return;
        }
        directive(std::move(words), out, inConnection);
    }

    void directive(Words words, std::string& out, bool inConnection)
    {
        std::string name = words.front();
        words.erase(words.begin());
        // "setenv opt <option> ..." is the program's way to run an option it may not know.
        // A connection block may not hold "setenv", so there it stays itself and is refused.
        bool const wrapped = !inConnection && name == "setenv" && words.size() >= 2 && words.front() == "opt";
        if (wrapped) {
            name = words[1];
            words.erase(words.begin(), words.begin() + 2);
        }
        DirectiveRule const* rule = ProfileDirectiveTable::find(name);
        if (!rule) {
            // An option the program does not know is refused, unless the profile lets it be ignored.
            // The program reads a connection block with none of the names the profile listed.
            if (wrapped || (!inConnection && ignorable_.count(name) > 0)) {
                noteDropped(name);
            } else {
                fail(name);
            }
            return;
        }
        if (rule->kind == DirectiveClass::Refuse || (inConnection && !rule->inConnection) || !rule->accepts(words)) {
            fail(name);
            return;
        }
        if (name == "ignore-unknown-option") {
            for (auto option : words) {
                // The program takes "--name" here as "name", and "--" as the empty name.
                if (option.compare(0, 2, "--") == 0) {
                    option.erase(0, 2);
                }
                DirectiveRule const* named = ProfileDirectiveTable::find(option);
                if (named && named->kind == DirectiveClass::Refuse) {
                    fail(option);
                    return;
                }
                ignorable_.insert(option);
            }
        }
        if (name == "remote") {
            hasRemote_ = true;
            (inConnection ? blockRemotes_ : looseRemotes_)
                .push_back({ words[0], words.size() > 1 ? words[1] : "", words.size() > 2 ? words[2] : "" });
        } else if (name == "port" || name == "rport") {
            (inConnection ? blockDefaults_ : profileDefaults_).port = words[0];
        } else if (name == "proto") {
            (inConnection ? blockDefaults_ : profileDefaults_).protocol = words[0];
        } else if (name == "client" || name == "tls-client") {
            hasClient_ = hasClient_ || name == "client";
        } else if (name == "dev") {
            hasDev_ = true;
        } else if (name == "auth-user-pass") {
            result_.wantsCredentials = true;
        } else if (name == "explicit-exit-notify" && !words.empty() && std::stol(words[0]) > 2) {
            words[0] = "2"; // each notification delays the end of the session by a second
        }
        if (rule->kind == DirectiveClass::Drop) {
            noteDropped(name);
            return;
        }
        std::string line = name;
        for (auto const& word : words) {
            line += ' ' + ProfileTokenizer::quote(word);
        }
        // The program refuses longer lines and would only fail once the session starts.
        if (line.size() >= programLineLimit) {
            fail(name);
            return;
        }
        out += line + '\n';
    }

    void openBlock(std::string const& name, bool closing)
    {
        DirectiveRule const* rule = ProfileDirectiveTable::find(name);
        if (closing || (name != "connection" && !(rule && rule->inlineBlock))) {
            fail(name);
            return;
        }
        block_ = name;
        blockText_.clear();
        // A connection block starts from the port and protocol set so far.
        blockDefaults_ = profileDefaults_;
        blockRemotes_.clear();
    }

    void continueBlock(std::string const& text)
    {
        if (startsWithClosingTag(text, block_)) {
            // The program skips the rest of the line unread: text there is refused, not hidden.
            if (text.size() != block_.size() + 3) {
                fail(block_);
                return;
            }
            closeBlock();
            return;
        }
        if (block_ == "connection") {
            profileLine(text, blockText_, true);
            return;
        }
        // Written trimmed, so the program reads each line exactly as it was checked here.
        if (!isBlockContent(text) || text.size() >= programLineLimit) {
            fail(block_);
            return;
        }
        blockText_ += text + '\n';
    }

    void closeBlock()
    {
        std::string const name = block_;
        block_.clear();
        if (name == "connection") {
            appendRemotes(blockRemotes_, blockDefaults_);
        }
        if (name == "key" && blockText_.find("ENCRYPTED") != std::string::npos) {
            fail("key"); // no pass phrase can be given to the session
            return;
        }
        if (disableClientCert_ && (name == "cert" || name == "key")) {
            return;
        }
        body_ += "<" + name + ">\n" + blockText_ + "</" + name + ">\n";
    }

    void appendRemotes(std::vector<ProfileRemote> const& remotes, ProfileRemote const& defaults)
    {
        for (auto remote : remotes) {
            remote.port = remote.port.empty() ? defaults.port : remote.port;
            remote.protocol = remote.protocol.empty() ? defaults.protocol : remote.protocol;
            result_.remotes.push_back(remote);
        }
    }

    bool disableClientCert_;
    ValidatedProfile result_;
    std::string body_;
    std::string block_;
    std::string blockText_;
    // Only port and protocol are used: what a remote without its own takes.
    ProfileRemote profileDefaults_ { "", "1194", "udp" };
    ProfileRemote blockDefaults_;
    std::vector<ProfileRemote> looseRemotes_;
    std::vector<ProfileRemote> blockRemotes_;
    bool hasRemote_ = false;
    bool hasClient_ = false;
    bool hasDev_ = false;
    std::set<std::string> ignorable_; // unknown options the profile lets the program ignore
};

} // namespace

ValidatedProfile ProfileValidator::validate(std::string const& mergedProfile, bool disableClientCert)
{
    return Checker(disableClientCert).run(mergedProfile);
}

} // namespace lumatrel::engine
