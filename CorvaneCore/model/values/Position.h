#pragma once

#include "CorvaneCore/model/coding/EnumText.h"

#include <array>
#include <string_view>

namespace corvane {

// Where an overlay element (logo, key overlay, subtitles, camera bubble) sits. The order (top
// row, bottom row, middle row) is the stored order of the list of cases.
enum class Position {
    topLeft,
    topCenter,
    topRight,
    bottomLeft,
    bottomCenter,
    bottomRight,
    middleLeft,
    middleCenter,
    middleRight,
};

template <>
struct EnumTexts<Position> {
    static constexpr std::array texts{
        std::string_view("topLeft"),    std::string_view("topCenter"),    std::string_view("topRight"),
        std::string_view("bottomLeft"), std::string_view("bottomCenter"), std::string_view("bottomRight"),
        std::string_view("middleLeft"), std::string_view("middleCenter"), std::string_view("middleRight"),
    };
};

} // namespace corvane
