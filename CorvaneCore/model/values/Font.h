#pragma once

#include "CorvaneCore/model/coding/ValueCoding.h"
#include "CorvaneCore/model/values/Color.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class FontTrait { bold, italic };

template <>
struct EnumTexts<FontTrait> {
    static constexpr std::array texts{std::string_view("bold"), std::string_view("italic")};
};

// The typeface, size, colour and style of a text drawn into a snapshot or a movie. An empty
// name leaves the face, a size of 0 the size, to the renderer.
struct Font {
    std::string name;
    double size = 0;
    Color color = Color::hex("#000000");
    std::vector<FontTrait> traits;

    bool has(FontTrait trait) const { return std::ranges::find(traits, trait) != traits.end(); }

    // The defaults with another size.
    static Font ofSize(double points)
    {
        Font font;
        font.size = points;
        return font;
    }
};

// Every key is optional; a wrong type or an unknown trait text fails. Encoding writes all four.
DecodeStatus decodeValue(const Json& json, Font& value);
Encoded encodeValue(const Font& value);

} // namespace corvane
