/*
 * Works out how thick a border is for a given area, and converts the border record to and from
 * JSON.
 */
#include "CorvaneCore/model/snapshot/BorderAttributes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvane {

BorderAttributes::BorderAttributes(Color lineColor, double lineWidth, double radius)
    : color(std::move(lineColor)), width(lineWidth), cornerRadius(radius)
{
}

double BorderAttributes::widthFor(const wren::Size& size) const
{
    if (unit == ValueUnit::pixel) return width;
    // Tested before the one-point minimum below, which would otherwise turn no line into a thin
    // one.
    if (width == 0) return 0;
    const double thickness = std::max(size.width, size.height) * width / 100;
    // A width of 0.1 on a 500 by 300 area gives 0.5 and is raised to 1. NaN compares false with
    // everything, so it needs its own test.
    if (std::isnan(thickness) || thickness < 1) return 1;
    return thickness;
}

DecodeStatus decodeValue(const Json& json, BorderAttributes& value)
{
    KeyedReader in(json);
    in("color", value.color)("width", value.width)("unit", value.unit)("cornerRadius", value.cornerRadius);
    return in.finish();
}

Encoded encodeValue(const BorderAttributes& value)
{
    KeyedWriter out;
    out("color", value.color)("width", value.width)("unit", value.unit)("cornerRadius", value.cornerRadius);
    return std::move(out).finish();
}

} // namespace corvane
