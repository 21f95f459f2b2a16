#pragma once

// The grab handles that the preview's overlay draws around a selected annotation or an edited
// effect's rectangle, found on a screenshot.
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace corvane::testing {

// The centres of the overlay's grab handles on a screenshot: white squares of about 11 points in
// a black border of 2, drawn at fractions of a point (so their edges may be grey).
inline std::vector<QPointF> handleCentres(const QImage& shot)
{
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < shot.width() && y < shot.height(); };
    const auto white = [&](int x, int y) { return inside(x, y) && (shot.pixel(x, y) & 0xffffff) == 0xffffff; };
    const auto dark = [&](int x, int y) { return inside(x, y) && qGray(shot.pixel(x, y)) < 0x40; };
    std::vector<QPointF> centres;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            // The top left corner of a white square, with the border left of and above it.
            if (!white(x, y) || white(x - 1, y) || white(x, y - 1)) continue;
            if (!dark(x - 2, y) || !dark(x, y - 2)) continue;
            int width = 0, height = 0;
            while (white(x + width, y)) ++width;
            while (white(x, y + height)) ++height;
            if (width < 8 || width > 12 || height < 8 || height > 12) continue;
            if (!dark(x + width + 1, y) || !dark(x, y + height + 1)) continue;
            centres.emplace_back(x + width / 2.0, y + height / 2.0);
        }
    return centres;
}

inline QRectF boundsOf(const std::vector<QPointF>& points)
{
    QRectF bounds;
    for (const QPointF& point : points) bounds = bounds.united(QRectF(point, QSizeF(0.001, 0.001)));
    return bounds;
}

} // namespace corvane::testing
