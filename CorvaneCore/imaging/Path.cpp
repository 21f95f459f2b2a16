/*
 * Converts paths to and from QPainterPath and measures them. Both length and point rest on walk,
 * which turns the element list into segments that carry their own start point and hands them to a
 * visitor one at a time. To place a point, the total length is taken first, and a second walk then
 * finds the segment in which the wanted distance falls. Both passes measure curves by the same
 * chords, so their sums agree. Nothing is cached: each call measures the elements anew.
 */
#include "CorvaneCore/imaging/Path.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace corvane {
namespace {

using wren::Point;

// The chords of a bent curve add up to slightly less than its true length. A higher count narrows
// the gap but makes every measurement slower, and point() measures the path up to twice.
constexpr int chordsPerCurve = 100;

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator*(double factor, Point p) { return {factor * p.x, factor * p.y}; }

Point quadPoint(const std::array<Point, 4>& p, double t)
{
    // The weights of the three points add up to 1: at t = 0.5 they are 0.25, 0.5 and 0.25. The
    // fourth entry is not used.
    const double s = 1 - t;
    return s * s * p[0] + 2 * s * t * p[1] + t * t * p[2];
}

Point cubicPoint(const std::array<Point, 4>& p, double t)
{
    // At t = 0.5 the weights are 0.125, 0.375, 0.375 and 0.125, so the curve starts at p[0] and
    // ends at p[3] but is only drawn towards the controls.
    const double s = 1 - t;
    return std::pow(s, 3) * p[0] + 3 * s * s * t * p[1] + 3 * s * t * t * p[2] + std::pow(t, 3) * p[3];
}

// A piece of the path that has a length: a line (or closing line) from points[0] to points[1],
// or a curve from points[0] through its controls.
struct Segment {
    enum class Shape { line, quad, cubic } shape;
    // A line uses the first two entries, a quad three and a cubic all four; the last one used is
    // the end point.
    std::array<Point, 4> points;

    Point at(double t) const
    {
        switch (shape) {
        case Shape::line: return (1 - t) * points[0] + t * points[1];
        case Shape::quad: return quadPoint(points, t);
        case Shape::cubic: return cubicPoint(points, t);
        }
        return points[0];
    }

    double length() const
    {
        if (shape == Shape::line) return points[0].distance(points[1]);
        double sum = 0;
        // Each step measures back to the point before it, hence the start at 1: j = 1 covers t
        // from 0 to 0.01, j = 100 from 0.99 to 1.
        for (int j = 1; j <= chordsPerCurve; ++j)
            sum += at(j / double{chordsPerCurve}).distance(at((j - 1) / double{chordsPerCurve}));
        return sum;
    }
};

// Walks the elements with the current point and the start of the subpath, handing each piece
// that has a length to the visitor until it answers true.
void walk(const std::vector<PathElement>& elements, const std::function<bool(const Segment&)>& visit)
{
    // Empty until the first move, which is why lines and curves before it make no segment.
    std::optional<Point> current;
    std::optional<Point> start;
    for (const PathElement& element : elements) {
        const auto& p = element.points;
        std::optional<Segment> segment;
        switch (element.kind) {
        case PathElement::Kind::move:
            // A later move leaves the start alone until a close: after move (0,0), line (3,0) and
            // move (3,4), a close adds a line of length 5 back to (0,0).
            if (!start) start = p[0];
            current = p[0];
            break;
        case PathElement::Kind::addLine:
            if (current) segment = Segment{Segment::Shape::line, {*current, p[0]}};
            break;
        case PathElement::Kind::addQuadCurve:
            if (current) segment = Segment{Segment::Shape::quad, {*current, p[0], p[1]}};
            break;
        case PathElement::Kind::addCurve:
            if (current) segment = Segment{Segment::Shape::cubic, {*current, p[0], p[1], p[2]}};
            break;
        case PathElement::Kind::closeSubpath:
            if (current && start) segment = Segment{Segment::Shape::line, {*current, *start}};
            // The segment has copied the start by now. The current point moves there below, so a
            // line may follow without a move, but another close adds nothing until a move sets a
            // new start.
            if (current) start.reset();
            break;
        }
        if (!segment) continue;
        if (visit(*segment)) return;
        current = segment->shape == Segment::Shape::line ? segment->points[1]
                  : segment->shape == Segment::Shape::quad ? segment->points[2]
                                                           : segment->points[3];
    }
}

} // namespace

// A painter path has no element for a close and stores quads as cubics, so a path taken there and
// back need not compare equal to the one it came from.
Path Path::fromPainterPath(const QPainterPath& painterPath)
{
    Path path;
    for (int index = 0; index < painterPath.elementCount(); ++index) {
        const QPainterPath::Element element = painterPath.elementAt(index);
        const Point point{element.x, element.y};
        switch (element.type) {
        case QPainterPath::MoveToElement: path.moveTo(point); break;
        case QPainterPath::LineToElement: path.lineTo(point); break;
        case QPainterPath::CurveToElement: {
            // A painter path writes the second control and the end point right after the curve.
            if (index + 2 >= painterPath.elementCount()) std::abort();
            const QPainterPath::Element control2 = painterPath.elementAt(index + 1);
            const QPainterPath::Element end = painterPath.elementAt(index + 2);
            path.curveTo(point, {control2.x, control2.y}, {end.x, end.y});
            // Passes over the two data elements just read; the loop's own increment passes over
            // the curve element.
            index += 2;
            break;
        }
        case QPainterPath::CurveToDataElement: std::abort(); // only ever follows a curve
        }
    }
    return path;
}

QPainterPath Path::painterPath() const
{
    QPainterPath path;
    for (const PathElement& element : elements) {
        const auto point = [&element](std::size_t index) {
            return QPointF(element.points[index].x, element.points[index].y);
        };
        switch (element.kind) {
        case PathElement::Kind::move: path.moveTo(point(0)); break;
        case PathElement::Kind::addLine: path.lineTo(point(0)); break;
        case PathElement::Kind::addQuadCurve: path.quadTo(point(0), point(1)); break;
        case PathElement::Kind::addCurve: path.cubicTo(point(0), point(1), point(2)); break;
        case PathElement::Kind::closeSubpath: path.closeSubpath(); break;
        }
    }
    return path;
}

double Path::length() const
{
    double total = 0;
    walk(elements, [&total](const Segment& segment) {
        // Answering false keeps the walk going to the last element.
        total += segment.length();
        return false;
    });
    return total;
}

std::optional<wren::Point> Path::point(double fraction) const
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(fraction >= 0 && fraction <= 1)) return std::nullopt;
    const double target = length() * fraction;
    std::optional<Point> found;
    double before = 0;
    walk(elements, [&](const Segment& segment) {
        const double segmentLength = segment.length();
        // A target on a joint belongs to the earlier segment. With lines of length 3 and 4 and a
        // fraction of 0.5 the target is 3.5: the first line reaches only 3, and the second is
        // entered at t = 0.5 / 4 = 0.125. The lengths are added in the same order as in length(),
        // so a fraction of 1 is still reached by the last segments.
        if (before + segmentLength >= target) {
            // Without the test, a segment of length 0 at target 0 would divide 0 by 0.
            found = segmentLength > 0 ? segment.at((target - before) / segmentLength) : segment.points[0];
            return true;
        }
        before += segmentLength;
        return false;
    });
    return found;
}

} // namespace corvane
