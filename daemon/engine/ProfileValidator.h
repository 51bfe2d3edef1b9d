// Checks a merged profile against the option table (ProfileDirectiveTable) and writes the
// sanitised profile the openvpn program reads: passed options re-quoted word by word, dropped ones
// left out and named, inline blocks trimmed line by line. The program runs as root, and many of
// its options run scripts, load code, touch files, open listeners or detach; a refused or unknown
// option fails the whole profile.
#pragma once

#include "ProfileRemote.h"

#include <string>
#include <vector>

namespace lumatrel::engine {

struct ValidatedProfile
{
    bool valid = false;
    std::string offendingDirective; // the directive's name only: values may be secret
    std::string profile; // every word re-quoted, so the program reads exactly what was checked
    bool wantsCredentials = false; // the profile asks for a user name and password
    std::vector<ProfileRemote> remotes; // every "remote", in profile order
    std::vector<std::string> droppedDirectives; // names of what was accepted but left out, each once
};

class ProfileValidator
{
public:
    // disableClientCert drops the <cert> and <key> blocks.
    static ValidatedProfile validate(std::string const& mergedProfile, bool disableClientCert);
};

} // namespace lumatrel::engine
