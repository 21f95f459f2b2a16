#pragma once

#include "platform/graphics/RgbaColor.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace corvane {

// The colour for QPainter: each component limited to 0...1, a NaN component taken as 0.
inline QColor toQColor(const RgbaColor& color)
{
    const auto component = [](double value) {
        return static_cast<float>(std::clamp(std::isnan(value) ? 0.0 : value, 0.0, 1.0));
    };
    return QColor::fromRgbF(component(color.red), component(color.green), component(color.blue),
                            component(color.alpha));
}

} // namespace corvane
