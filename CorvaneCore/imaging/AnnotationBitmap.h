#pragma once

#include "platform/graphics/GraphicsImage.h"

#include <QImage>
#include <QPainter>

#include <memory>
#include <optional>

namespace corvane {

// A transparent premultiplied RGBA bitmap that the annotation engines draw into. Its painter
// works in canvas coordinates, origin at the bottom left and y upward: the flip to the
// top-down raster of Qt happens here and nowhere else in the engines.
class AnnotationBitmap {
public:
    // None when a side is under one pixel, not finite, or the pixels cannot be counted or held.
    // The sides are the integer parts of the size.
    static std::unique_ptr<AnnotationBitmap> make(double width, double height);

    AnnotationBitmap(const AnnotationBitmap&) = delete;
    AnnotationBitmap& operator=(const AnnotationBitmap&) = delete;
    ~AnnotationBitmap();

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QPainter& painter() { return *painter_; }
    // Ends the drawing; the pixels as an image with its bottom-left pixel at (0, 0).
    GraphicsImage finish();

private:
    explicit AnnotationBitmap(QImage image);

    QImage image_;
    std::unique_ptr<QPainter> painter_;
};

} // namespace corvane
