#include "ProfileMerge.h"

#include "ProfileMergeError.h"
#include "ProfileTokenizer.h"

#include <set>

namespace lumatrel::engine {

bool ProfileMerge::namesFile(std::string const& directive)
{
    static std::set<std::string> const fileDirectives
        = { "ca", "cert", "key", "extra-certs", "tls-auth", "tls-crypt", "tls-crypt-v2", "crl-verify", "dh", "pkcs12",
              "secret", "auth-user-pass", "http-proxy-user-pass", "askpass", "config", "capath" };
    return fileDirectives.count(directive) > 0;
}

std::string ProfileMerge::merge(std::string const& profile)
{
    if (profile.size() > maxProfileSize) {
        throw ProfileMergeError("profile larger than " + std::to_string(maxProfileSize) + " bytes");
    }
    std::size_t lineNumber = 0;
    std::size_t position = 0;
    while (position < profile.size()) {
        ++lineNumber;
        std::size_t const end = profile.find('\n', position);
        std::size_t const lineBytes = end == std::string::npos ? profile.size() - position : end - position + 1;
        // The limit counts the line feed, so a last line without one may hold one byte more.
        if (lineBytes > maxLineLength) {
            throw ProfileMergeError(
                "line " + std::to_string(lineNumber) + " longer than " + std::to_string(maxLineLength) + " bytes");
        }
        std::string const line
            = profile.substr(position, end == std::string::npos ? std::string::npos : end - position);
        // "ca file" and the like would make root read a file; only the inline blocks are merged. A
        // line the program could not read is left to the validator, which refuses it.
        auto const tokens = ProfileTokenizer::split(line);
        if (tokens && tokens->size() >= 2 && namesFile(tokens->front())) {
            throw ProfileMergeError("line " + std::to_string(lineNumber) + ": " + tokens->front() + " names a file");
        }
        if (end == std::string::npos) {
            break;
        }
        position = end + 1;
    }
    return profile;
}

} // namespace lumatrel::engine
