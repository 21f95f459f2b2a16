#pragma once

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"
#include "CorvaneCore/model/values/Color.h"
#include "CorvaneCore/model/values/ValueUnit.h"
#include "commons/geometry/Geometry.h"

namespace corvane {

// The line drawn around an area and the radius of that area's corners.
struct BorderAttributes {
    Color color = Color::hex("#000000");
    double width = 0; // points, or per cent of the larger side when unit is proportionnal; 0 is no line
    ValueUnit unit = ValueUnit::pixel;
    double cornerRadius = 0; // applies whether or not a line is drawn

    BorderAttributes() = default;
    // A border measured in points.
    BorderAttributes(Color lineColor, double lineWidth, double radius);

    // The line thickness in points for an area of the given size. A proportional width is a
    // percentage of the larger side raised to at least one point, except that a width of 0 stays
    // 0 so that it still means no line.
    double widthFor(const wren::Size& size) const;
};

DecodeStatus decodeValue(const Json& json, BorderAttributes& value);
Encoded encodeValue(const BorderAttributes& value);

} // namespace corvane
