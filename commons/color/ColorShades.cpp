#include "commons/color/ColorShades.h"

#include <algorithm>

namespace wren {
namespace {

float shifted(float component, double amount)
{
    // Out-of-range values would turn the colour into an extended-range one, so limit both ends.
    return static_cast<float>(std::clamp(static_cast<double>(component) + amount, 0.0, 1.0));
}

QColor shiftedColor(const QColor& color, double amount)
{
    if (!color.isValid()) return QColor();
    const QColor rgb = color.toRgb();
    return QColor::fromRgbF(shifted(rgb.redF(), amount), shifted(rgb.greenF(), amount),
                            shifted(rgb.blueF(), amount), rgb.alphaF());
}

} // namespace

QColor darker(const QColor& color, double amount)
{
    return shiftedColor(color, -amount);
}

QColor lighter(const QColor& color, double amount)
{
    return shiftedColor(color, amount);
}

} // namespace wren
