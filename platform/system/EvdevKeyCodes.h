#pragma once

#include <cstdint>
#include <optional>

namespace corvane {

// Between the system's virtual key codes (positions on the ANSI keyboard, see KeyCodes.h) and the
// kernel's evdev key codes, which are positions too: XKB and X11 key codes are evdev codes + 8.
// Code 0 is the key of A, as is virtualKeyCodeA, the form that stored input uses.

// The evdev code of the key at that position; none for codes no PC keyboard has (fn, 52, 127 ...).
std::optional<std::uint32_t> evdevKeyCode(std::uint16_t virtualKeyCode);
// The virtual key code of an evdev key; the key of A gives virtualKeyCodeA. None for keys
// without one.
std::optional<std::uint16_t> virtualKeyCodeOfEvdev(std::uint32_t evdevKeyCode);

// X11 and XKB key codes are evdev codes shifted by 8.
inline constexpr std::uint32_t xkbKeyCodeOffset = 8;

} // namespace corvane
