// Every option of the openvpn 2.6 program, each with what a profile may do with it and why. The
// program runs as root and the profile comes from any local user, so an option is
//  - passed when it is harmless on a Linux client (its arguments checked as the program takes them,
//    and never able to become a path, a command or a second directive);
//  - dropped when it has no effect here (Windows- or macOS-only, deprecated, only read by scripts,
//    or overridden by the engine's own options), so a provider's profile still connects;
//  - refused when it can run a program, load code, read or write a file, open a listener, change
//    privileges, touch the management channel or weaken what the engine forces.
// A name that is not in the table is refused too, unless the profile marked it as one the program
// may ignore ("ignore-unknown-option", "setenv opt"): then it is dropped.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumatrel::engine {

enum class DirectiveClass
{
    Pass,
    Drop,
    Refuse
};

struct DirectiveRule
{
    using Arguments = std::vector<std::string>;

    DirectiveClass kind = DirectiveClass::Refuse;
    std::function<bool(Arguments const&)> accepts; // the arguments the program takes
    char const* reason = "";
    bool inConnection = false; // may stand in a <connection> block
    bool inlineBlock = false; // passed as an inline <name> block only
};

class ProfileDirectiveTable
{
public:
    // The rule of an option, or null for a name the program does not know.
    static DirectiveRule const* find(std::string const& name);

    // Every option with its rule, in name order.
    static std::vector<std::pair<std::string, DirectiveRule const*>> all();
};

} // namespace lumatrel::engine
