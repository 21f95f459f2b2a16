#pragma once

// The overlay's geometry as the entities see it: points with y up, and the rectangle rules they
// share (handles, containment, normalising against the content rectangle).

#include "commons/geometry/Point.h"
#include "commons/geometry/Rect.h"
#include "commons/geometry/Size.h"

#include <QTransform>

#include <cstddef>
#include <optional>
#include <vector>

namespace corvane {

// Where the displayed picture lies on the overlay, in overlay points with y up: the rendered
// output's rectangle, the document content's rectangle inside it, and the map from the output's
// image units (y up) to overlay points.
struct EntityContentsRects {
    wren::Rect imageRect;
    wren::Rect contentRect;
    QTransform transform;

    friend bool operator==(const EntityContentsRects&, const EntityContentsRects&) = default;
};

namespace EntityGeometry {

// The minimum size of every entity kind; a handle is the 1 x 1 square at a point grown by half of it.
inline constexpr wren::Size minimumSize{10, 10};

// The grab handle around p: origin p, size 1 x 1, grown by half the minimum size on every side.
wren::Rect handle(const wren::Point& p, const wren::Size& minimum = minimumSize);
// The rectangle grown by `by` on every side (shrunk for a negative value).
wren::Rect grown(const wren::Rect& rect, double by);
wren::Rect grown(const wren::Rect& rect, double dx, double dy);
// Minimum edges belong to the rectangle, maximum edges do not; an empty rectangle holds nothing.
bool contains(const wren::Rect& rect, const wren::Point& point);
bool intersects(const wren::Rect& a, const wren::Rect& b);
bool isEmpty(const wren::Rect& rect);
bool isZero(const wren::Rect& rect);
// Whether every coordinate is finite.
bool isFinite(const wren::Rect& rect);
bool isFinite(const wren::Point& point);

// ((x − minX) / width, (y − minY) / height), and back.
wren::Point normalized(const wren::Point& point, const wren::Rect& content);
wren::Point denormalized(const wren::Point& point, const wren::Rect& content);
wren::Rect normalized(const wren::Rect& rect, const wren::Rect& content);
wren::Rect denormalized(const wren::Rect& rect, const wren::Rect& content);
// A normalised point moved by (dx, dy) overlay points. A drag computes its values this way from
// the values at its start, so that a pointer back at the start gives them back bit for bit.
wren::Point movedBy(const wren::Point& normalizedPoint, double dx, double dy, const wren::Rect& content);
// Whether points can be normalised against the rectangle: finite, with a width and a height.
bool canNormalize(const wren::Rect& content);

// The handles of normalised points on the content, in point order; none at all when the content
// or one point is not finite.
std::vector<wren::Rect> pointHandles(const std::vector<wren::Point>& points, const wren::Rect& content,
                                     const wren::Size& minimum = minimumSize);
// Point `index` becomes the overlay point, normalised; whether it was set.
bool setNormalizedPoint(std::vector<wren::Point>& points, std::size_t index, const wren::Point& overlayPoint,
                        const wren::Rect& content);
// The index of the first handle that holds the point; none when none does.
std::optional<std::size_t> handleIndexAt(const std::vector<wren::Rect>& handles, const wren::Point& point);

} // namespace EntityGeometry
} // namespace corvane
