#pragma once

#include "CorvaneCore/model/coding/EnumText.h"

#include <array>
#include <string_view>

namespace corvane {

// The unit of a length (a border width): points, or a percentage of the larger side of the
// bordered area. The text "proportionnal" is the stored spelling and must stay so.
enum class ValueUnit { pixel, proportionnal };

template <>
struct EnumTexts<ValueUnit> {
    static constexpr std::array texts{std::string_view("pixel"), std::string_view("proportionnal")};
};

} // namespace corvane
