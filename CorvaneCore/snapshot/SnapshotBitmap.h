#pragma once

#include "commons/geometry/Geometry.h"
#include "platform/graphics/GraphicsGeometry.h"
#include "platform/graphics/QtColor.h"
#include "platform/graphics/Raster.h"
#include "platform/graphics/RgbaColor.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <memory>
#include <optional>

namespace corvane {

// A transparent premultiplied RGBA bitmap that the snapshot factory draws code, window frames
// and backgrounds into, one canvas unit per pixel. Its painter works in canvas coordinates,
// origin at the bottom left and y upward; the flip to Qt's top-down rows happens here.
class SnapshotBitmap {
public:
    // None when a side, truncated toward zero, is under one pixel, when a side is not finite, or
    // when the pixels cannot be counted or held.
    static std::unique_ptr<SnapshotBitmap> make(double width, double height);
    // A bitmap drawn straight into the raster's memory, over its pixels. Qt keeps rows top-down:
    // once the drawing is finished, raster.reverseRows() makes them the raster's own order.
    static std::unique_ptr<SnapshotBitmap> over(Raster& raster);

    SnapshotBitmap(const SnapshotBitmap&) = delete;
    SnapshotBitmap& operator=(const SnapshotBitmap&) = delete;
    ~SnapshotBitmap();

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QPainter& painter() { return *painter_; }

    // Concatenates the transform to the painter's (applied to coordinates before the current one).
    void concatenate(const AffineTransform& transform);
    void fillRect(const wren::Rect& rect, const RgbaColor& color);
    // The picture upright in the rectangle, scaled to fill it.
    void drawImage(const QImage& picture, const wren::Rect& rect);

    // Ends the drawing and gives the pixels (top row first, as QImage keeps them).
    QImage finish();

private:
    explicit SnapshotBitmap(QImage image);

    QImage image_;
    std::unique_ptr<QPainter> painter_;
};

} // namespace corvane
