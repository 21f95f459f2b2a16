#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace corvane {

// The keys whose meaning does not depend on the keyboard layout: they are shown by a fixed
// symbol instead of the layout's text. The raw values are stored order; do not renumber.
enum class IndependentKey : int {
    returnKey, tab, space, deleteKey, escape, command, shift, capsLock, option, control,
    rightCommand, rightShift, rightOption, rightControl, function, F17, volumeUp, volumeDown, mute,
    F18, F19, F20, F5, F6, F7, F3, F8, F9, F11, F13, F16, F14, F10, F12, F15, help, home, pageUp,
    forwardDelete, F4, end, F2, pageDown, F1, leftArrow, rightArrow, downArrow, upArrow,
};

inline constexpr int independentKeyCount = 48;

// The case of a raw value from 0 to 47; none for any other value.
std::optional<IndependentKey> independentKey(int rawValue);
// The case of a virtual key code, when it is one of the layout-independent keys.
std::optional<IndependentKey> independentKeyForCode(std::uint16_t keyCode);
// The virtual key code of the case.
std::uint16_t keyCode(IndependentKey key);
// The symbol shown for the case; caps lock has none, the volume keys and help the empty text.
std::optional<QString> symbol(IndependentKey key);

} // namespace corvane
