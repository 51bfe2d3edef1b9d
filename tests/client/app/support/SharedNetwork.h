#pragma once

// The network manager of a test program: one for the whole run, as the application has. Exchanges
// still running when a test ends then finish against a living manager instead of a deleted one.
#include "api/NetworkManager.h"

inline NetworkManager* sharedNetwork()
{
    static NetworkManager* manager = new NetworkManager();
    return manager;
}
