#pragma once

#include "platform/capture/KeyEvent.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace corvane {

// The text shown for each special key: arrows and navigation keys as symbols, function keys as
// "f1"..."f35", and the empty text for keys that have no symbol. Built once, on first use (from
// any thread), and never changed.
const std::unordered_map<SpecialKey, std::string>& specialKeySymbols();

// The virtual key codes of F1 to F15, in that order.
inline constexpr std::array<std::uint16_t, 15> functionKeyCodes{122, 120, 99, 118, 96, 97, 98, 100,
                                                                101, 109, 103, 111, 105, 107, 113};

bool isFunctionKeyCode(std::uint16_t keyCode);

} // namespace corvane
