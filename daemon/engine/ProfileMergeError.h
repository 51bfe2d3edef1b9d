// Thrown when a profile cannot be merged: a line or the whole text over its limit, or a
// directive that names a file.
#pragma once

#include <stdexcept>

namespace lumatrel::engine {

class ProfileMergeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace lumatrel::engine
