#pragma once

#include "CorvaneCore/model/values/Anchor.h"
#include "commons/geometry/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// A corner handle of an interactive shape: which corner it is and where its centre lies.
struct InteractiveShapeAnchor {
    Anchor anchor = Anchor::bottomLeft;
    wren::Point position;
};

// A quadrilateral being edited over the overlay picture, in view points (origin at the bottom
// left, y growing upward). Each corner has a handle of `anchorSize` centred on it; the outline
// runs through the handles in the order of `anchorsShape`. Dragging goes through moveAnchor,
// which holds the corner inside clampRect and out of outClampRect's ranges.
class InteractiveShape {
public:
    explicit InteractiveShape(wren::Size anchorSize = {20, 20});

    std::string id;                                 // a new UUID string
    std::vector<InteractiveShapeAnchor> anchorsShape; // bottomLeft, topLeft, topRight, bottomRight
    std::optional<wren::Rect> clampRect;
    std::optional<wren::Rect> outClampRect;
    bool rectPath = false; // the shape stays a rectangle
    wren::Size anchorSize;

    // The handle's position; none when the shape has no handle for that corner.
    std::optional<wren::Point> bottomLeft() const { return position(Anchor::bottomLeft); }
    std::optional<wren::Point> topLeft() const { return position(Anchor::topLeft); }
    std::optional<wren::Point> topRight() const { return position(Anchor::topRight); }
    std::optional<wren::Point> bottomRight() const { return position(Anchor::bottomRight); }
    // Moves the handle, none to (0, 0); nothing when there is no such handle.
    void setBottomLeft(std::optional<wren::Point> point) { setPosition(Anchor::bottomLeft, point); }
    void setTopLeft(std::optional<wren::Point> point) { setPosition(Anchor::topLeft, point); }
    void setTopRight(std::optional<wren::Point> point) { setPosition(Anchor::topRight, point); }
    void setBottomRight(std::optional<wren::Point> point) { setPosition(Anchor::bottomRight, point); }

    // The corners in the order bottomLeft, topLeft, topRight, bottomRight, missing ones left out.
    std::vector<wren::Point> points() const;
    // The handle positions in `anchorsShape` order: the closed outline.
    std::vector<wren::Point> path() const;
    // The smallest rectangle around the outline; the zero rectangle without handles.
    wren::Rect boundingBox() const;

    // The handle's frame: `anchorSize` centred on its position.
    wren::Rect frame(const InteractiveShapeAnchor& handle) const;
    // The first handle whose frame holds the point (edges at the minimum count, at the maximum not).
    std::optional<InteractiveShapeAnchor> anchor(const wren::Point& at) const;
    // Moves the corner's handle to the point, limited by clampRect and outClampRect; with
    // rectPath or keepRectangle the shape becomes the rectangle spanned by the moved corner and
    // its opposite one.
    void moveAnchor(bool keepRectangle, Anchor anchor, wren::Point point);

private:
    std::optional<wren::Point> position(Anchor anchor) const;
    void setPosition(Anchor anchor, std::optional<wren::Point> point);
    wren::Point limited(wren::Point point) const;
    void makeRectangle(Anchor moved);
};

} // namespace corvane
