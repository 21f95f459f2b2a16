#pragma once

// Colour utilities beside the hex text of ColorHex.h: strict reading with short forms, colours
// from integers, random colours, interpolation and alpha copies.

#include "platform/graphics/RgbaColor.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace corvane {

// Strict reading: white space at both ends and one leading "#" are dropped, case does not
// matter. Three or four characters are short forms (F0A means FF00AA, F0A8 means FF00AA88);
// six or eight are RRGGBB (opaque) or RRGGBBAA, read as far as they are hexadecimal digits as
// colorFromHex reads them. Any other length gives no colour.
std::optional<RgbaColor> parseHex(std::string_view text);

// The colour whose hex text is the integer's low 32 bits: a value above FFFFFF (or a negative
// one) is RRGGBBAA, a smaller one RRGGBB, opaque. 0xFF8800 is opaque orange, 0xFF880080 the
// same with alpha 128/255.
RgbaColor colorFromInteger(std::uint32_t lowBits, bool withAlpha);
template <std::integral Integer>
RgbaColor colorFromInteger(Integer value)
{
    const bool withAlpha = std::cmp_less(value, 0) || std::cmp_greater(value, 0xFFFFFF);
    return colorFromInteger(static_cast<std::uint32_t>(value), withAlpha);
}

// Red, green and blue each a uniform random byte from the system's random source; opaque.
RgbaColor randomColor();

// Every component, alpha included, from + (to - from) * fraction. The fraction is not clamped,
// so values outside 0...1 extrapolate.
RgbaColor interpolate(const RgbaColor& from, const RgbaColor& to, double fraction);

// The colour with another alpha.
RgbaColor withAlpha(const RgbaColor& color, double alpha);

} // namespace corvane
