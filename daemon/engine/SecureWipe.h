// Overwrites a secret before its memory is released, so it does not linger in freed heap.
#pragma once

#include <string>

namespace lumatrel::engine {

inline void secureWipe(std::string& secret)
{
    volatile char* bytes = secret.empty() ? nullptr : &secret[0];
    for (std::size_t i = 0; i < secret.size(); ++i) {
        bytes[i] = 0;
    }
    secret.clear();
}

} // namespace lumatrel::engine
