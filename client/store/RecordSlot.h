#pragma once

#include <optional>

// One record of the settings store: the key it is stored under, the pass phrase it is encrypted
// under, and what this run has read of it. The file is read at most once per run (`loaded`); every
// later fetch copies `cache`.
template<typename Record> struct RecordSlot
{
    RecordSlot(char const* slotKey, char const* slotHint)
        : key(slotKey)
        , hint(slotHint)
    {
    }

    char const* const key;
    char const* const hint;
    bool loaded = false;
    std::optional<Record> cache;
};
