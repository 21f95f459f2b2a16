#pragma once

#include <cstdint>

namespace corvane {

// Modifier flags of key events and of screen frames, in the system's own bit space (the space
// that stored metadata and hot-key fields assume). The X11 sources map their modifier masks
// into it: Super is command, Alt (Mod1) is option, Control is control, Shift is shift. No PC
// keyboard reports the function flag; it is set only for the keys that carry it by nature (the
// function and navigation keys), as the system's key events do.
namespace ModifierFlags {
inline constexpr std::uint64_t shift = 1ULL << 17;
inline constexpr std::uint64_t control = 1ULL << 18;
inline constexpr std::uint64_t option = 1ULL << 19;
inline constexpr std::uint64_t command = 1ULL << 20;
inline constexpr std::uint64_t function = 1ULL << 23;
} // namespace ModifierFlags

} // namespace corvane
