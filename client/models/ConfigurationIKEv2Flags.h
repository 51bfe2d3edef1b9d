#pragma once

#include "BitSetOperators.h"

// Items of an IKEv2 part to take from the account's IKEv2 credentials. Kept with the configuration only:
// IKEv2 configurations are never offered for connecting.
enum class ConfigurationIKEv2Flags : int
{
    None = 0,
    IncludeAccountUsername = 1,
    IncludeAccountPassword = 2,
};

LUMATREL_BIT_SET_OPERATORS(ConfigurationIKEv2Flags)
