#pragma once

#include "CorvaneCore/model/coding/EnumText.h"
#include "commons/geometry/Geometry.h"

#include <array>
#include <string_view>

namespace corvane {

// The easing curves of the timed effects. The order is stored (effect attributes keep the
// case's number); the text of `none` is the empty text, every other text is the case name.
enum class EasingFunction {
    none,
    linear,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
};

template <>
struct EnumTexts<EasingFunction> {
    static constexpr std::array texts{
        std::string_view(""),           std::string_view("linear"),         std::string_view("easeInSine"),
        std::string_view("easeOutSine"), std::string_view("easeInOutSine"), std::string_view("easeInCubic"),
        std::string_view("easeOutCubic"), std::string_view("easeInOutCubic"), std::string_view("easeInQuint"),
        std::string_view("easeOutQuint"), std::string_view("easeInOutQuint"), std::string_view("easeInCirc"),
        std::string_view("easeOutCirc"), std::string_view("easeInOutCirc"), std::string_view("easeInExpo"),
        std::string_view("easeOutExpo"), std::string_view("easeInOutExpo"),
    };
};

// The eased value of the curve at a progress; the progress is not clamped (linear at 1.5 is 1.5).
double easingValue(EasingFunction curve, double progress);

// The rectangle whose edges are eased from those of `from` to those of `to`; its width and
// height are one point less than the span of the eased edges, at every progress.
wren::Rect interpolate(EasingFunction curve, const wren::Rect& from, const wren::Rect& to, double progress);

} // namespace corvane
