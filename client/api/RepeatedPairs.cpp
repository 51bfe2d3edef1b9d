#include "RepeatedPairs.h"

bool RepeatedPairs::isFirst(std::string const& first, std::string const& second)
{
    // The first text's length leads, so that ("ab", "c") and ("a", "bc") stay two pairs.
    return m_seen.insert(std::to_string(first.size()) + ':' + first + second).second;
}
