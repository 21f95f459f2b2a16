#pragma once

#include <algorithm>

namespace wren {

// The value limited to the closed range lower...upper.
template <class T>
constexpr T clamped(const T& value, const T& lower, const T& upper)
{
    return std::min(std::max(value, lower), upper);
}

} // namespace wren
