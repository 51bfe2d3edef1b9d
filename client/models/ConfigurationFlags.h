#pragma once

#include "BitSetOperators.h"

// Switches of a configuration's entry in the server's list. ShowMember and ShowSubscriber decide which
// online accounts may use the configuration; the Include bits choose the account's own sign-in name and
// password for a connect instead of those of the OpenVPN part.
enum class ConfigurationFlags : int
{
    None = 0,
    Subscription = 1,
    ShowMember = 2,
    ShowSubscriber = 4,
    IncludeClientUsername = 0x100,
    IncludeClientPassword = 0x200,
};

LUMATREL_BIT_SET_OPERATORS(ConfigurationFlags)
