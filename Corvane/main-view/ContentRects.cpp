/*
 * Works out where a picture or video appears in a view and how document coordinates, with y
 * growing upwards, map to view coordinates, with y growing downwards. The image and video
 * functions each obtain a displayed rectangle and pass it to documentToView. Input without area
 * yields empty rectangles instead of a division by zero.
 */
#include "Corvane/main-view/ContentRects.h"

#include "CorvaneCore/imaging/ImageHelpers.h"

namespace corvane::ContentRects {
namespace {

bool hasArea(const QSizeF& size) { return size.width() > 0 && size.height() > 0; }

QRectF fitted(const QSizeF& size, const QRectF& bounds)
{
    // Centring is the same whichever way y grows.
    const ImageRect rect = aspectFitRect(size.width(), size.height(),
                                         ImageRect{bounds.x(), bounds.y(), bounds.width(), bounds.height()});
    if (rect.isEmpty()) return {};
    return {rect.x, rect.y, rect.width, rect.height};
}

} // namespace

QRectF displayedImageRect(const QSizeF& imageSize, const QRectF& frame)
{
    if (!hasArea(imageSize) || !hasArea(frame.size())) return {};
    // A picture that fits is centred at its own size, never enlarged: 100 by 50 in a 400 by 300
    // frame at the origin lands at (150, 125). Videos skip this step and are always fitted to
    // their bounds.
    if (frame.width() >= imageSize.width() && frame.height() >= imageSize.height())
        return {frame.center().x() - imageSize.width() / 2, frame.center().y() - imageSize.height() / 2,
                imageSize.width(), imageSize.height()};
    return fitted(imageSize, frame);
}

QRectF displayedVideoRect(const QSizeF& videoSize, const QRectF& bounds)
{
    if (!hasArea(videoSize) || !hasArea(bounds.size())) return {};
    return fitted(videoSize, bounds);
}

QTransform documentToView(const QRectF& documentRect, const QRectF& viewRect)
{
    if (!hasArea(documentRect.size()) || !hasArea(viewRect.size())) return {};
    // For a document of 100 by 50 at the origin and a view rectangle of 200 by 100 at (10, 20),
    // both scales are 2 and the offsets are 10 and 120. Document point (0, 0) maps to (10, 120),
    // the bottom left, and (100, 50) to (210, 20), the top right.
    const double sx = viewRect.width() / documentRect.width();
    const double sy = viewRect.height() / documentRect.height();
    // x: from the left edges; y: from the document's bottom edge to the view's bottom edge.
    return QTransform(sx, 0, 0, -sy, viewRect.left() - documentRect.left() * sx,
                      viewRect.top() + viewRect.height() + documentRect.top() * sy);
}

ParameterizableContentsRects imageContentsRects(const QSizeF& imageSize, const QRectF& frame)
{
    const QRectF displayed = displayedImageRect(imageSize, frame);
    if (displayed.isNull()) return emptyContentsRects();
    return {displayed, displayed, documentToView(QRectF(QPointF(0, 0), imageSize), displayed)};
}

ParameterizableContentsRects videoContentsRects(const Layout& layout, const QRectF& videoRect)
{
    const QRectF background = toQRectF(layout.backgroundImageRect);
    if (!hasArea(background.size()) || !hasArea(videoRect.size())) return emptyContentsRects();
    const QTransform transform = documentToView(background, videoRect);
    // The background rectangle spans the whole video, so the content is placed by the same
    // transform. mapRect returns a rectangle of positive height despite the flipped y.
    return {transform.mapRect(toQRectF(layout.contentRect)), videoRect, transform};
}

// The transform is the identity, so only the null rectangles mark this result as empty.
ParameterizableContentsRects emptyContentsRects() { return {QRectF(), QRectF(), QTransform()}; }

QRectF toQRectF(const wren::Rect& rect)
{
    const wren::Rect standard = rect.standardized();
    return {standard.origin.x, standard.origin.y, standard.size.width, standard.size.height};
}

} // namespace corvane::ContentRects
