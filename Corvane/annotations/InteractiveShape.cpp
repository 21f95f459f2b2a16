/*
 * Edits a quadrilateral by its corner handles, with anchorsShape as the only store of the corner
 * positions. A pointer position is matched to a handle by anchor, then moveAnchor limits the new
 * position, stores it and, for rectangles, realigns the two neighbouring corners. The outline and
 * bounding box are computed from the handles on every call, so they follow each move without
 * further updating.
 */
#include "Corvane/annotations/InteractiveShape.h"

#include <QUuid>

#include <algorithm>
#include <ranges>

namespace corvane {
namespace {

bool shapeRectContains(const wren::Rect& outer, const wren::Rect& inner)
{
    return outer.minX() <= inner.minX() && inner.maxX() <= outer.maxX() && outer.minY() <= inner.minY() &&
           inner.maxY() <= outer.maxY();
}

} // namespace

// Only the id and handle size are set; anchorsShape starts empty, and until it is filled the
// setters and moveAnchor change nothing.
InteractiveShape::InteractiveShape(wren::Size anchorSize_)
    : id(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()), anchorSize(anchorSize_)
{
}

std::optional<wren::Point> InteractiveShape::position(Anchor anchor) const
{
    const auto found = std::ranges::find(anchorsShape, anchor, &InteractiveShapeAnchor::anchor);
    if (found == anchorsShape.end()) return std::nullopt;
    return found->position;
}

void InteractiveShape::setPosition(Anchor anchor, std::optional<wren::Point> point)
{
    const auto found = std::ranges::find(anchorsShape, anchor, &InteractiveShapeAnchor::anchor);
    if (found != anchorsShape.end()) found->position = point.value_or(wren::Point());
}

std::vector<wren::Point> InteractiveShape::points() const
{
    std::vector<wren::Point> corners;
    for (const Anchor corner : {Anchor::bottomLeft, Anchor::topLeft, Anchor::topRight, Anchor::bottomRight})
        if (const auto point = position(corner)) corners.push_back(*point);
    return corners;
}

std::vector<wren::Point> InteractiveShape::path() const
{
    std::vector<wren::Point> outline;
    for (const auto& handle : anchorsShape) outline.push_back(handle.position);
    return outline;
}

wren::Rect InteractiveShape::boundingBox() const
{
    // minmax needs at least one element, so a shape without handles returns early.
    if (anchorsShape.empty()) return {};
    const auto outline = path();
    const auto [left, right] = std::ranges::minmax(outline | std::views::transform(&wren::Point::x));
    const auto [bottom, top] = std::ranges::minmax(outline | std::views::transform(&wren::Point::y));
    return {left, bottom, right - left, top - bottom};
}

wren::Rect InteractiveShape::frame(const InteractiveShapeAnchor& handle) const
{
    return {anchorSize.origin(handle.position), anchorSize};
}

std::optional<InteractiveShapeAnchor> InteractiveShape::anchor(const wren::Point& at) const
{
    // Overlapping frames go to the handle earlier in anchorsShape. With size 20, a handle at (100,
    // 100) takes x and y from 90 up to but not including 110.
    for (const auto& handle : anchorsShape) {
        const wren::Rect box = frame(handle);
        if (box.minX() <= at.x && at.x < box.maxX() && box.minY() <= at.y && at.y < box.maxY()) return handle;
    }
    return std::nullopt;
}

wren::Point InteractiveShape::limited(wren::Point point) const
{
    // Without clampRect the point passes unchanged, and outClampRect is ignored as well.
    if (!clampRect) return point;
    point = point.clamped(*clampRect);
    // A corner inside the other rectangle's x or y range goes to the nearer end of that range;
    // a rectangle reaching past the clamp could never be left, so it constrains nothing.
    if (outClampRect && shapeRectContains(*clampRect, *outClampRect)) point = point.snappedToCorner(*outClampRect);
    return point;
}

void InteractiveShape::moveAnchor(bool keepRectangle, Anchor anchor, wren::Point point)
{
    // The position is stored first because makeRectangle reads the moved corner back from the
    // handles.
    setPosition(anchor, limited(point));
    if (rectPath || keepRectangle) makeRectangle(anchor);
}

void InteractiveShape::makeRectangle(Anchor moved)
{
    const auto bottomLeftPoint = bottomLeft(), topLeftPoint = topLeft();
    const auto topRightPoint = topRight(), bottomRightPoint = bottomRight();
    // Fewer than four corners cannot be squared up, so the moved handle keeps its position and the
    // others stay put.
    if (!bottomLeftPoint || !topLeftPoint || !topRightPoint || !bottomRightPoint) return;
    switch (moved) {
    case Anchor::topLeft:
    case Anchor::bottomRight:
        // The moved corner and its opposite stay fixed. With topLeft at (10, 90) and bottomRight
        // at (80, 20), bottomLeft becomes (10, 20) and topRight (80, 90).
        setBottomLeft(wren::Point{topLeftPoint->x, bottomRightPoint->y});
        setTopRight(wren::Point{bottomRightPoint->x, topLeftPoint->y});
        break;
    case Anchor::topRight:
    case Anchor::bottomLeft:
        setTopLeft(wren::Point{bottomLeftPoint->x, topRightPoint->y});
        setBottomRight(wren::Point{topRightPoint->x, bottomLeftPoint->y});
        break;
    default:
        break;
    }
}

} // namespace corvane
