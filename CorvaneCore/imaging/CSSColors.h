#pragma once

// CSS colour names (CSS Color Level 3) and the colour texts that mix them with hex text.

#include "platform/graphics/RgbaColor.h"

#include <string>
#include <string_view>

namespace corvane {

struct CSSColors {
    // A "#" text of four characters has its three digits doubled (case kept: #f0a gives
    // #ff00aa); one of seven characters is returned as it is; one of any other length is no
    // colour and gives "#000000", as an unknown name does. Any other text is looked up,
    // exactly and case-sensitively, among the lower-case names: "aliceblue" gives "#f0f8ff",
    // "AliceBlue" gives "#000000".
    static std::string hex(std::string_view named);
};

// The colour of a CSS name, through CSSColors::hex and colorFromHex.
RgbaColor colorFromCSS(std::string_view name);

// A text that begins with "#" is hex text; any other is lower-cased and taken as a CSS name.
// Nothing is trimmed first, so "Red" is red and " red" is black.
RgbaColor colorFromHexOrCSS(std::string_view text);

} // namespace corvane
