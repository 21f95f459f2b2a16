#pragma once

#include "CorvaneCore/model/coding/ValueCoding.h"
#include "CorvaneCore/model/snapshot/BorderAttributes.h"
#include "CorvaneCore/model/values/Color.h"
#include "CorvaneCore/model/values/Image.h"
#include "commons/geometry/Geometry.h"

#include <optional>
#include <vector>

namespace corvane {

// A quadrilateral of an overlay picture, in pixels of that picture from its bottom-left corner
// with y growing upward. The corners are named for an upright rectangle but may lie anywhere.
struct OverlayShape {
    wren::Point bottomLeft;
    wren::Point topLeft;
    wren::Point topRight;
    wren::Point bottomRight;
    // For an inner shape, a corner radius above 0 rounds the content by radius + width.
    BorderAttributes borderAttributes;

    OverlayShape() = default;
    // The corners of the standardised rectangle.
    explicit OverlayShape(const wren::Rect& rect);
    // Exactly four points, in the order bottomLeft, topLeft, topRight, bottomRight; any other
    // count leaves every corner at (0, 0).
    explicit OverlayShape(const std::vector<wren::Point>& points);

    // Origin bottomLeft, width to bottomRight, height to topLeft; topRight is not consulted,
    // so crossed corners give a negative width or height.
    wren::Rect rect() const;
    // Sets the corners as the rectangle constructor does; the border is kept.
    void setRect(const wren::Rect& rect);

    // The smallest rectangle holding the four corners.
    wren::Rect boundingBox() const;
    // Whether every corner is a pair of finite numbers.
    bool hasFiniteCorners() const;

    std::vector<wren::Point> points() const;
    // Only a list of exactly four points changes the corners.
    void setPoints(const std::vector<wren::Point>& points);
};

DecodeStatus decodeValue(const Json& json, OverlayShape& value);
Encoded encodeValue(const OverlayShape& value);

// A picture laid over the content, with the quadrilaterals in which the content shows.
struct OverlayAttributes {
    // Present without a picture by default; reading never leaves it absent.
    std::optional<Image> image = Image();
    // Only its rect counts: the part of the picture that makes up the result.
    OverlayShape outerShape;
    // The renderer maps the content into the first of these that it can map.
    std::vector<OverlayShape> innerShapes;
    // Fills an inner shape behind the content.
    Color backColor = Color::hex("000000");

    // Whether there is something to draw: a picture, an outer rect with a width and a height
    // within that picture, and at least one inner shape.
    bool isDefined() const;

    // The shapes as the renderers use them: every corner moved into the picture (0, 0)–(width,
    // height) in pixels, so that no stored number sizes an image larger than the picture. An inner
    // shape with a corner that is no finite number is left out; such an outer shape becomes the
    // zero shape. Unchanged without a picture.
    OverlayAttributes clampedToPicture() const;
};

DecodeStatus decodeValue(const Json& json, OverlayAttributes& value);
Encoded encodeValue(const OverlayAttributes& value);

} // namespace corvane
