// A handler's position in the session chain, with three values reserved for calls from outside it.
#pragma once

#include <cstdint>
#include <limits>

enum class OpenVPNHandlerIndex : std::int64_t
{
    // A command from outside the chain: the walk starts at position 0.
    First = std::numeric_limits<std::int64_t>::max() - 1,
    // A notification, error or traffic report from outside the chain: the walk starts at the last position.
    Last = std::numeric_limits<std::int64_t>::min(),
    // A handler's own position before it is registered.
    Unassigned = std::numeric_limits<std::int64_t>::max(),
};

inline OpenVPNHandlerIndex handlerIndexAt(std::int64_t position)
{
    return static_cast<OpenVPNHandlerIndex>(position);
}

inline std::int64_t handlerPosition(OpenVPNHandlerIndex index)
{
    return static_cast<std::int64_t>(index);
}
