#include "CorvaneCore/snapshot/BackgroundBitmapPainter.h"

#include "CorvaneCore/imaging/SegmentIntersection.h"
#include "commons/logging/AppLogger.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace corvane {
namespace {

QPointF qPoint(const wren::Point& point) { return {point.x, point.y}; }

// The corner reached from the current point by a line and a quarter circle of radius r tangent
// to the two edges that meet there; `from` and `to` are the unit directions of those edges.
void addCorner(QPainterPath& path, const wren::Point& corner, const wren::Point& from, const wren::Point& to,
               double r)
{
    path.lineTo(corner.x - from.x * r, corner.y - from.y * r);
    const wren::Point center{corner.x - from.x * r + to.x * r, corner.y - from.y * r + to.y * r};
    // Qt measures arc angles as if y ran downward: a left turn in our y-up frame is a negative sweep.
    const double startAngle = std::atan2(-(corner.y - from.y * r - center.y), corner.x - from.x * r - center.x);
    const double sweep = from.x * to.y - from.y * to.x > 0 ? -90 : 90;
    path.arcTo(QRectF(center.x - r, center.y - r, 2 * r, 2 * r), startAngle * 180 / std::numbers::pi, sweep);
}

// Where the ray from the origin in the direction leaves the rectangle centred on the origin.
wren::Point rayExit(double halfWidth, double halfHeight, double dx, double dy)
{
    double t = std::numeric_limits<double>::infinity();
    if (dx != 0) t = std::min(t, halfWidth / std::abs(dx));
    if (dy != 0) t = std::min(t, halfHeight / std::abs(dy));
    if (!std::isfinite(t)) t = 0;
    return {dx * t, dy * t};
}

// The gradient's stops: one location per colour. Offsets that do not pair up with the colours
// spread the colours evenly instead.
QGradientStops gradientStops(const GradientAttributes& gradient)
{
    QGradientStops stops;
    const auto count = gradient.colors.size();
    const bool paired = gradient.offsets.size() == count;
    for (std::size_t index = 0; index < count; ++index) {
        double location = paired ? gradient.offsets[index]
                          : count > 1 ? static_cast<double>(index) / static_cast<double>(count - 1)
                                      : 0.0;
        location = std::isfinite(location) ? std::clamp(location, 0.0, 1.0) : 0.0;
        stops.append({location, toQColor(gradient.colors[index].rgba)});
    }
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return stops;
}

void drawGradient(QPainter& painter, const GradientAttributes& gradient, const wren::Rect& rect)
{
    const auto stops = gradientStops(gradient);
    if (stops.isEmpty()) return;
    const QRectF area(rect.minX(), rect.minY(), rect.size.width, rect.size.height);
    switch (gradient.type) {
    case GradientAttributes::GradientType::axial: {
        const auto points = gradientEndPoints(gradient.angle % 360, rect);
        QLinearGradient linear(qPoint(points[1]), qPoint(points[0]));
        linear.setStops(stops);
        linear.setSpread(QGradient::PadSpread);
        painter.fillRect(area, linear);
        break;
    }
    case GradientAttributes::GradientType::radial: {
        QRadialGradient radial(QPointF(rect.midX(), rect.midY()),
                               std::max(std::abs(rect.size.width), std::abs(rect.size.height)));
        radial.setStops(stops);
        radial.setSpread(QGradient::PadSpread);
        painter.fillRect(area, radial);
        break;
    }
    case GradientAttributes::GradientType::conic:
        break;
    }
}

// The picture scaled to cover the rectangle's size and centred on it, from the bitmap's origin.
void drawBackgroundImage(SnapshotBitmap& bitmap, const ImageAttributes& image, const wren::Rect& rect)
{
    if (!image.image || !image.image->hasPicture()) return;
    const QImage& picture = *image.image->picture;
    const double width = std::abs(rect.size.width), height = std::abs(rect.size.height);
    const double scale = std::max(width / picture.width(), height / picture.height());
    const double w = picture.width() * scale, h = picture.height() * scale;
    bitmap.drawImage(picture, {(width - w) * 0.5, (height - h) * 0.5, w, h});
}

} // namespace

QPainterPath roundedRectPath(const wren::Rect& rect, double radius)
{
    const auto r = rect.standardized();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (!(radius > 0)) {
        path.addRect(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height));
        return path;
    }
    path.moveTo(r.midX(), r.minY());
    addCorner(path, {r.maxX(), r.minY()}, {1, 0}, {0, 1}, radius);
    addCorner(path, {r.maxX(), r.maxY()}, {0, 1}, {-1, 0}, radius);
    addCorner(path, {r.minX(), r.maxY()}, {-1, 0}, {0, -1}, radius);
    addCorner(path, {r.minX(), r.minY()}, {0, -1}, {1, 0}, radius);
    path.lineTo(r.midX(), r.minY());
    path.closeSubpath();
    return path;
}

std::array<wren::Point, 2> gradientEndPoints(std::uint64_t degrees, const wren::Rect& rect)
{
    const double theta = static_cast<double>(degrees) * std::numbers::pi / 180;
    const double length = rect.size.width + rect.size.height;
    const double cx = rect.origin.x + rect.size.width * 0.5, cy = rect.origin.y + rect.size.height * 0.5;
    const wren::Rect centred(rect.origin.x - cx, rect.origin.y - cy, rect.size.width, rect.size.height);
    const auto leaving = [&](double dx, double dy) {
        const auto points = intersections(centred, {0, 0}, {length * dx, length * dy});
        // A ray through a corner crosses no edge strictly inside; it leaves at that corner.
        const auto point = points.empty() ? rayExit(std::abs(centred.size.width) * 0.5,
                                                    std::abs(centred.size.height) * 0.5, dx, dy)
                                          : points.front();
        return wren::Point{point.x + cx, point.y + cy};
    };
    return {leaving(std::cos(theta), std::sin(theta)), leaving(-std::cos(theta), -std::sin(theta))};
}

void drawBackground(SnapshotBitmap& bitmap, const BackgroundAttributes& background, const wren::Rect& rect)
{
    auto& painter = bitmap.painter();
    const auto& border = background.borderAttributes;
    painter.save();
    painter.setClipPath(roundedRectPath(rect, border.cornerRadius), Qt::ReplaceClip);
    switch (background.type) {
    case BackgroundAttributes::BackgroundType::color:
        bitmap.fillRect(rect, background.color.rgba);
        break;
    case BackgroundAttributes::BackgroundType::gradient:
        drawGradient(painter, background.gradientAttributes, rect);
        break;
    case BackgroundAttributes::BackgroundType::image:
        drawBackgroundImage(bitmap, background.imageAttributes, rect);
        break;
    case BackgroundAttributes::BackgroundType::dynamic:
        if (background.dynamicAttributes.dymanicType != DynamicAttributes::DynamicType::simplewaves)
            wren::AppLogger::debug("this type of dynamic background is not supprted in legacy SnapshotFactory");
        break;
    }
    if (border.width > 0) {
        // Stroked under the clip: only the inner half of the line shows.
        QPen pen(toQColor(border.color.rgba), border.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.strokePath(roundedRectPath(rect, border.cornerRadius), pen);
    }
    painter.restore();
}

} // namespace corvane
