#pragma once

#include "platform/capture/ModifierFlags.h"

#include <cstdint>

namespace corvane::x11 {

// The modifier flags of an X11 modifier mask (the key and button mask of core events and of a
// pointer query, or the real modifiers of an XKB state): Shift, Control, Mod1 (Alt) as option
// and Mod4 (Super) as command. Caps Lock and Num Lock are states, not modifiers, and are left out.
inline std::uint64_t modifierFlags(std::uint32_t mask)
{
    constexpr std::uint32_t shiftMask = 1u << 0, controlMask = 1u << 2, mod1Mask = 1u << 3, mod4Mask = 1u << 6;
    std::uint64_t flags = 0;
    if (mask & shiftMask) flags |= ModifierFlags::shift;
    if (mask & controlMask) flags |= ModifierFlags::control;
    if (mask & mod1Mask) flags |= ModifierFlags::option;
    if (mask & mod4Mask) flags |= ModifierFlags::command;
    return flags;
}

} // namespace corvane::x11
