#pragma once

#include <array>
#include <string_view>

namespace corvane {

struct CSSColorName {
    std::string_view name;
    std::string_view hex; // "#" and six lower-case digits
};

// The 147 colour keywords of CSS Color Level 3 (the SVG 1.1 keywords, "grey" spellings
// included), in their listed order. Neither "transparent" nor "rebeccapurple" is one of them.
extern const std::array<CSSColorName, 147> cssColorTable;

} // namespace corvane
