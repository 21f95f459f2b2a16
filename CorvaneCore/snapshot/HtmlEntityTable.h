#pragma once

#include <array>
#include <string_view>

namespace corvane {

// One named character reference, "&" and ";" included, and its code point.
struct HtmlNamedEntity {
    std::string_view reference;
    char32_t codePoint;
};

extern const std::array<HtmlNamedEntity, 253> htmlNamedEntities;

} // namespace corvane
