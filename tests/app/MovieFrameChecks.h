#pragma once

// Measures of an exported movie's frames against a plain frame of the same movie (one that no
// effect changes), for checks of timed effects in what the program wrote. Areas and rectangles
// are in the frame's pixels, top-left origin; an empty area means the whole frame.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRectF>

#include <filesystem>

namespace corvane::testing {

// The frame a movie file shows at the time, decoded by FFmpeg; null when there is none.
QImage decodedFrame(const std::filesystem::path& movie, double seconds);

// The mean difference of the colour components of two pictures of one size over the area.
double meanDifference(const QImage& a, const QImage& b, const QRect& area = {});

// The plain frame with its `source` rectangle (in its pixels) scaled over the area: what a zoom
// shows there.
QImage scaledOver(const QImage& plain, const QRectF& source, const QRect& area = {});

// The rectangle of the plain frame that a zoom or a move to `window` of the video area (fractions
// of the area from its top-left corner) shows over the whole frame: the zoom scales the frame so
// that the window fills the video area, and the margins around it grow with it.
QRectF zoomSource(const QRect& videoArea, const QSize& frameSize, const QRectF& window);

// How much nearer the frame's area is to the plain frame's `source` scaled over it than to the
// plain frame itself: their differences' ratio, well below 1 when the frame shows that zoom.
double zoomLikeness(const QImage& plain, const QImage& frame, const QRectF& source, const QRect& area = {});

// The frame's brightness over the plain frame's, inside a rectangle and in the rest of the area:
// a focus on the rectangle keeps the inside at 1 and dims the outside.
struct Dimming {
    double inside = 0;
    double outside = 0;
};
Dimming dimming(const QImage& plain, const QImage& frame, const QRect& rect, const QRect& area = {});

// The share of the area's pixels whose components all lie within `tolerance` of the colour's:
// how much of it a plainly coloured picture (a camera comment) covers.
double colourShare(const QImage& frame, const QColor& colour, const QRect& area = {}, int tolerance = 28);

// The share of the area's pixels that differ from the plain frame's by more than `threshold` in
// some component: what a subtitle's box or text changes in its band.
double changedShare(const QImage& plain, const QImage& frame, const QRect& area = {}, int threshold = 48);

} // namespace corvane::testing
