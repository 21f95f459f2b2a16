/*
 * Holds the geometry of overlay shapes, fits them into their picture, and converts both records to
 * and from JSON. Shapes are stored as read; clampedToPicture() returns a fitted copy and leaves
 * the stored corners alone. isDefined() measures that copy, so its answer agrees with what the
 * renderers use.
 */
#include "CorvaneCore/model/snapshot/OverlayAttributes.h"

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvane {

OverlayShape::OverlayShape(const wren::Rect& rect) { setRect(rect); }

OverlayShape::OverlayShape(const std::vector<wren::Point>& points) { setPoints(points); }

wren::Rect OverlayShape::rect() const
{
    // With bottomLeft.x at 50 and bottomRight.x at 20 the width is -30.
    return {bottomLeft, {bottomRight.x - bottomLeft.x, topLeft.y - bottomLeft.y}};
}

void OverlayShape::setRect(const wren::Rect& rect)
{
    // Taking minima and maxima puts the corners upright even for a negative size: x 30 with width
    // -10 gives left 20 and right 30.
    bottomLeft = {rect.minX(), rect.minY()};
    topLeft = {rect.minX(), rect.maxY()};
    topRight = {rect.maxX(), rect.maxY()};
    bottomRight = {rect.maxX(), rect.minY()};
}

wren::Rect OverlayShape::boundingBox() const
{
    const auto corners = points();
    // The corners must be numbers, since NaN has no order; hasFiniteCorners() tells beforehand.
    const auto [left, right] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const auto [bottom, top] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    return {left, bottom, right - left, top - bottom};
}

bool OverlayShape::hasFiniteCorners() const
{
    return std::ranges::all_of(points(), [](const wren::Point& corner) {
        return std::isfinite(corner.x) && std::isfinite(corner.y);
    });
}

// The order is the one setPoints() expects, so a list from here can be handed back unchanged.
std::vector<wren::Point> OverlayShape::points() const { return {bottomLeft, topLeft, topRight, bottomRight}; }

void OverlayShape::setPoints(const std::vector<wren::Point>& points)
{
    if (points.size() != 4) return;
    bottomLeft = points[0];
    topLeft = points[1];
    topRight = points[2];
    bottomRight = points[3];
}

DecodeStatus decodeValue(const Json& json, OverlayShape& value)
{
    KeyedReader in(json);
    in("bottomLeft", value.bottomLeft)("topLeft", value.topLeft)("topRight", value.topRight)(
        "bottomRight", value.bottomRight)("borderAttributes", value.borderAttributes);
    return in.finish();
}

Encoded encodeValue(const OverlayShape& value)
{
    KeyedWriter out;
    out("bottomLeft", value.bottomLeft)("topLeft", value.topLeft)("topRight", value.topRight)(
        "bottomRight", value.bottomRight)("borderAttributes", value.borderAttributes);
    return std::move(out).finish();
}

bool OverlayAttributes::isDefined() const
{
    if (!image || !image->hasPicture() || innerShapes.empty()) return false;
    // Measured after clamping: on a picture 100 pixels wide, corners at x 150 and 250 both move to
    // 100, leaving no width.
    const wren::Rect outer = clampedToPicture().outerShape.rect();
    return outer.size.width != 0 && outer.size.height != 0;
}

namespace {

// The shape with its corners moved into (0, 0)–(width, height); its border is kept.
OverlayShape overlayShapeClampedInto(const OverlayShape& shape, double width, double height)
{
    OverlayShape clamped = shape;
    for (wren::Point* corner : {&clamped.bottomLeft, &clamped.topLeft, &clamped.topRight, &clamped.bottomRight})
        *corner = {std::clamp(corner->x, 0.0, width), std::clamp(corner->y, 0.0, height)};
    return clamped;
}

} // namespace

OverlayAttributes OverlayAttributes::clampedToPicture() const
{
    // Must come before the size is read, which dereferences both the image and its picture.
    if (!image || !image->hasPicture()) return *this;
    const double width = image->picture->width();
    const double height = image->picture->height();
    OverlayAttributes clamped = *this;
    // Checked before clamping because std::clamp passes NaN through. The zero shape has an empty
    // rect, so isDefined() is then false.
    clamped.outerShape =
        outerShape.hasFiniteCorners() ? overlayShapeClampedInto(outerShape, width, height) : OverlayShape();
    // The zero shape brings a default border, so the stored one is put back.
    clamped.outerShape.borderAttributes = outerShape.borderAttributes;
    // The copy's list is emptied and refilled in the stored order, which matters because the
    // renderer takes the first shape it can map.
    clamped.innerShapes.clear();
    for (const OverlayShape& shape : innerShapes)
        if (shape.hasFiniteCorners()) clamped.innerShapes.push_back(overlayShapeClampedInto(shape, width, height));
    return clamped;
}

DecodeStatus decodeValue(const Json& json, OverlayAttributes& value)
{
    // A missing or null image keeps the default image without a picture.
    KeyedReader in(json);
    in("image", value.image)("outerShape", value.outerShape)("innerShapes", value.innerShapes)(
        "backColor", value.backColor);
    return in.finish();
}

Encoded encodeValue(const OverlayAttributes& value)
{
    KeyedWriter out;
    out("image", value.image)("outerShape", value.outerShape)("innerShapes", value.innerShapes)(
        "backColor", value.backColor);
    return std::move(out).finish();
}

} // namespace corvane
