#pragma once

#include "platform/capture/KeyEvent.h"

#include <cstdint>
#include <optional>

namespace corvane {

// The system's virtual key codes, the stored key space of recordings and hot keys, are
// positions on the ANSI keyboard: 8 is the key of C, 96 F5, 123 the left arrow. Code 0 means "no
// key" in stored input, so the key of A, whose position would be 0, takes a code of its own that
// no other key uses. X11 speaks in keysyms, which these functions translate at the capture
// boundary.
inline constexpr std::uint16_t virtualKeyCodeA = 128;

// The virtual key code of the key that shows this keysym on its first level (a, not A; KP_Home
// on the keypad's 7). None for keysyms without a key on that keyboard.
std::optional<std::uint16_t> virtualKeyCode(std::uint32_t keysym);

// Whether the keysym is a modifier key (Shift, Control, Alt, Super, Caps Lock, AltGr ...), whose
// presses and releases change the modifier flags instead of typing.
bool isModifierKeySymbol(std::uint32_t keysym);

// The special key of a function, navigation or editing keysym; none for keys that type text.
std::optional<SpecialKey> specialKey(std::uint32_t keysym);

// Whether key events of the special key carry ModifierFlags::function, as the system's own do for
// the function keys, the arrows and the navigation keys (but not for return, tab or backspace).
bool carriesFunctionFlag(SpecialKey key);

} // namespace corvane
