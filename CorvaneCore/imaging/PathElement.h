#pragma once

#include "commons/geometry/Point.h"

#include <array>

namespace corvane {

// One element of a path with the points it uses: the end point last, control points first.
struct PathElement {
    enum class Kind { move, addLine, addQuadCurve, addCurve, closeSubpath };

    Kind kind = Kind::closeSubpath;
    std::array<wren::Point, 3> points{};

    static PathElement move(wren::Point to) { return {Kind::move, {to}}; }
    static PathElement addLine(wren::Point to) { return {Kind::addLine, {to}}; }
    static PathElement addQuadCurve(wren::Point control, wren::Point to) { return {Kind::addQuadCurve, {control, to}}; }
    static PathElement addCurve(wren::Point control1, wren::Point control2, wren::Point to)
    {
        return {Kind::addCurve, {control1, control2, to}};
    }
    static PathElement closeSubpath() { return {}; }

    bool operator==(const PathElement&) const = default;
};

} // namespace corvane
