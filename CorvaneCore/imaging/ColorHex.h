#pragma once

// Colours to and from hex text ("#RRGGBB" or "#RRGGBBAA"). Neither direction fails.

#include "platform/graphics/RgbaColor.h"

#include <string>
#include <string_view>

namespace corvane {

// Lenient reading: white space at both ends and one leading "#" are dropped, case does not
// matter. Six or eight characters are read as RRGGBB (opaque) or RRGGBBAA, as far as they are
// hexadecimal digits (an optional "0X" first; no digit reads as 0). Any other length gives the
// fallback: the grey 0.3, 0.3, 0.3, opaque, unless the caller names its own.
inline constexpr RgbaColor hexFallbackGrey{0.3, 0.3, 0.3, 1.0};
RgbaColor colorFromHex(std::string_view text, const RgbaColor& fallback = hexFallbackGrey);

// "#RRGGBBAA" in upper case: each component times 255, truncated toward zero, low 8 bits (so
// values outside 0...1 wrap). A component that is not finite, or too large for 64 bits, is 00.
std::string hexString(const RgbaColor& color);

} // namespace corvane
