#pragma once

#include <string>
#include <unordered_set>

// Tells the first occurrence of a pair of texts from its repeats. A reply may repeat an entry a
// hundred thousand times, so each pair is looked up in a hash set rather than in every entry kept so
// far.
class RepeatedPairs
{
public:
    // True the first time this pair is offered, false for every repeat of it.
    bool isFirst(std::string const& first, std::string const& second);

private:
    std::unordered_set<std::string> m_seen;
};
