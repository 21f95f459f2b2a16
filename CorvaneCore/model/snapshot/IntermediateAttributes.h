#pragma once

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"
#include "CorvaneCore/model/values/Color.h"
#include "commons/geometry/Geometry.h"

namespace corvane {

// The strip of window buttons along the top of the window frame.
struct ButtonAttributes {
    enum class ButtonType { macos, close };

    ButtonType buttonType = ButtonType::macos;
    wren::Point offset{12, 8}; // from the frame's left edge, and downward from its top edge
    double height = 20;        // round buttons are this high less 8 points
};

template <>
struct EnumTexts<ButtonAttributes::ButtonType> {
    static constexpr std::array texts{std::string_view("macos"), std::string_view("close")};
};

// The window frame between a snapshot's background and its content.
struct IntermediateAttributes {
    bool drawButtons = false; // when set, the frame grows by the buttons' height
    bool useThemeColor = false; // code snapshots: fill with the theme's background colour when it has one
    Color color = Color::hex("#4b86b4");
    ButtonAttributes buttonAttributes;
};

DecodeStatus decodeValue(const Json& json, ButtonAttributes& value);
Encoded encodeValue(const ButtonAttributes& value);

DecodeStatus decodeValue(const Json& json, IntermediateAttributes& value);
Encoded encodeValue(const IntermediateAttributes& value);

} // namespace corvane
