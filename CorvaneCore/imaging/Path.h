#pragma once

// A path as the list of its elements, in canvas coordinates (y up), for the code that measures
// paths or walks along them; drawing takes its QPainterPath.

#include "CorvaneCore/imaging/PathElement.h"

#include <QPainterPath>

#include <optional>
#include <vector>

namespace corvane {

struct Path {
    std::vector<PathElement> elements;

    void moveTo(wren::Point to) { elements.push_back(PathElement::move(to)); }
    void lineTo(wren::Point to) { elements.push_back(PathElement::addLine(to)); }
    void quadTo(wren::Point control, wren::Point to) { elements.push_back(PathElement::addQuadCurve(control, to)); }
    void curveTo(wren::Point control1, wren::Point control2, wren::Point to)
    {
        elements.push_back(PathElement::addCurve(control1, control2, to));
    }
    void closeSubpath() { elements.push_back(PathElement::closeSubpath()); }

    // The elements of a painter path; its curve elements are cubic.
    static Path fromPainterPath(const QPainterPath& painterPath);
    QPainterPath painterPath() const;

    // The sum of the lines, the closing lines and the curves, each curve measured as 100 chords.
    // Elements before the first move add nothing; a close goes back to the first move since the
    // last close.
    double length() const;

    // The point at the fraction (0...1) of the length, or none outside 0...1 or on a path that
    // adds no length. Within a curve the point is placed by the curve's parameter, not by arc
    // length. An element of length 0 gives its start point.
    std::optional<wren::Point> point(double fraction) const;

    bool operator==(const Path&) const = default;
};

} // namespace corvane
