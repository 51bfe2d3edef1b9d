#pragma once

#include "BitSetOperators.h"

// Items of an OpenVPN part that a connect of an online account takes from the account's own OpenVPN
// credentials instead of from the part.
enum class ConfigurationOpenVPNFlags : int
{
    None = 0,
    IncludeAccountClientCertificate = 1,
    IncludeAccountClientKey = 2,
    IncludeAccountUsername = 4,
    IncludeAccountPassword = 8,
};

LUMATREL_BIT_SET_OPERATORS(ConfigurationOpenVPNFlags)
