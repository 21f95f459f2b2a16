#pragma once

#include "CorvaneCore/model/coding/EnumText.h"

#include <array>
#include <string_view>

namespace corvane {

// The rows of the font sub-panel that an opener binds to keys of its own choosing.
enum class FontKeyPathString { name, size, color };

template <>
struct EnumTexts<FontKeyPathString> {
    static constexpr std::array texts{std::string_view("name"), std::string_view("size"), std::string_view("color")};
};

} // namespace corvane
