#pragma once

// Where the document's content lies in the preview, for the editing overlay.
//
// Coordinates: the document and the compositor's layout have their origin at the bottom left with
// y up; Qt views have theirs at the top left with y down. The one flip between the two is in the
// transforms made here: document point (x, y) goes to view point (minX + x * sx, maxY - y * sy) of
// the displayed rectangle.

#include "Corvane/timeline/ParameterizableView.h"
#include "CorvaneCore/snapshot/Layout.h"

#include <QRectF>
#include <QSizeF>
#include <QTransform>

namespace corvane::ContentRects {

// The rectangle an image of the size takes in the frame: its natural size, centred, when the frame
// holds it (equal sizes included), else the largest rectangle of its proportions centred in the
// frame. An image or a frame without area gives the zero rectangle.
QRectF displayedImageRect(const QSizeF& imageSize, const QRectF& frame);

// The rectangle a video of the size takes inside the player's bounds: scaled to fit, proportions
// kept, centred; zero when either has no area.
QRectF displayedVideoRect(const QSizeF& videoSize, const QRectF& bounds);

// Maps the document rectangle (y up) onto the view rectangle (y down); the identity when either
// has no area.
QTransform documentToView(const QRectF& documentRect, const QRectF& viewRect);

// The overlay's rectangles for a still of the size shown in the frame.
ParameterizableContentsRects imageContentsRects(const QSizeF& imageSize, const QRectF& frame);

// The overlay's rectangles for a movie whose composed frame is laid out as given and shown in the
// video rectangle: the picture is the recorded content mapped into the view, the content the
// whole video rectangle.
ParameterizableContentsRects videoContentsRects(const Layout& layout, const QRectF& videoRect);

// The overlay's rectangles when nothing is shown.
ParameterizableContentsRects emptyContentsRects();

QRectF toQRectF(const wren::Rect& rect);

} // namespace corvane::ContentRects
