#pragma once

#include <type_traits>

// The flag sets of the records are scoped enums (their enumerator names repeat between sets) stored as
// int. Bits that no enumerator names must survive every operation, so the operators work on the raw int.
#define LUMATREL_BIT_SET_OPERATORS(Flags)                                                                              \
    constexpr Flags operator|(Flags left, Flags right)                                                                 \
    {                                                                                                                  \
        return static_cast<Flags>(                                                                                     \
            static_cast<std::underlying_type_t<Flags>>(left) | static_cast<std::underlying_type_t<Flags>>(right));     \
    }                                                                                                                  \
    constexpr Flags operator&(Flags left, Flags right)                                                                 \
    {                                                                                                                  \
        return static_cast<Flags>(                                                                                     \
            static_cast<std::underlying_type_t<Flags>>(left) & static_cast<std::underlying_type_t<Flags>>(right));     \
    }                                                                                                                  \
    constexpr Flags operator~(Flags flags)                                                                             \
    {                                                                                                                  \
        return static_cast<Flags>(~static_cast<std::underlying_type_t<Flags>>(flags));                                 \
    }                                                                                                                  \
    constexpr Flags& operator|=(Flags& left, Flags right)                                                              \
    {                                                                                                                  \
        return left = left | right;                                                                                    \
    }                                                                                                                  \
    constexpr Flags& operator&=(Flags& left, Flags right)                                                              \
    {                                                                                                                  \
        return left = left & right;                                                                                    \
    }                                                                                                                  \
    constexpr bool hasFlag(Flags flags, Flags bit)                                                                     \
    {                                                                                                                  \
        return (flags & bit) == bit;                                                                                   \
    }
