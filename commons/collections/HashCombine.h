#pragma once

#include <cstddef>

namespace wren {

// Mixes the value into the running hash seed, so that equal sequences of values hash alike and
// their order counts.
inline void hashCombine(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace wren
