#pragma once

#include "CorvaneCore/model/coding/EnumText.h"

#include <array>
#include <string_view>

namespace corvane {

// The kinds of timed effects, named by their text in effect attributes. The compositor decides
// which of them apply to the main video and which to the camera bubble.
enum class EffectType { none, zoom, zoomin, zoomout, move, focus, appear, disappear, hide, fullscreen, followmouse };

template <>
struct EnumTexts<EffectType> {
    static constexpr std::array texts{
        std::string_view("none"),   std::string_view("zoom"),      std::string_view("zoomin"),
        std::string_view("zoomout"), std::string_view("move"),     std::string_view("focus"),
        std::string_view("appear"), std::string_view("disappear"), std::string_view("hide"),
        std::string_view("fullscreen"), std::string_view("followmouse"),
    };
};

} // namespace corvane
