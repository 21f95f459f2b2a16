/*
 * Paints two kinds of image from plain parameters, a filled rounded rectangle and a piece of
 * laid-out text. Both turn unusable input away with an empty image, size a transparent
 * premultiplied QImage, draw into it with QPainter, and wrap the pixels as a raster image. The
 * painter lives in its own scope so that painting has ended before the pixels are taken over.
 */
#include "platform/graphics/GraphicsImage.h"

#include "platform/graphics/QtColor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace corvane {

GraphicsImage GraphicsImage::roundedRectangle(const ImageRect& rect, const RgbaColor& color, double radius)
{
    if (rect.isEmpty() || rect.isInfinite()) return {};
    // Fractional edges widen to whole pixels here, and antialiasing then gives the border pixels
    // partial cover.
    const PixelRect pixels = PixelRect::enclosing(rect);
    QImage image(pixels.width, pixels.height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(color));
        // QPainter counts y downwards from the top of the raster.
        const QRectF shape(rect.minX() - pixels.x, pixels.maxY() - rect.maxY(), rect.width, rect.height);
        // A radius beyond half the shorter side is cut back: 30 on a 100 by 40 rectangle becomes
        // 20.
        const double r = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, std::min(rect.width, rect.height) / 2);
        painter.drawRoundedRect(shape, r, r);
    }
    return fromRaster(Raster::fromQImage(image, pixels.x, pixels.y));
}

GraphicsImage GraphicsImage::attributedText(const AttributedText& text, double scale, double padding)
{
    if (text.string.isEmpty() || !(scale > 0) || !std::isfinite(scale)) return {};
    const UnwrappedTextLayout laidOut = layOutUnwrapped(text);
    const double pad = std::max(0.0, std::isfinite(padding) ? padding : 0.0);
    const double exactWidth = std::ceil(laidOut.width * scale + 2 * pad);
    const double exactHeight = std::ceil(laidOut.height * scale + 2 * pad);
    // Checked while still in double, so an oversized or NaN size never reaches the int casts
    // below.
    if (!(exactWidth >= 1 && exactHeight >= 1) || exactWidth * exactHeight > double(maximumRasterArea)) return {};
    const auto width = static_cast<int>(exactWidth), height = static_cast<int>(exactHeight);
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Translating before scaling keeps the padding in output pixels: text point x lands at pad
        // + x * scale.
        painter.translate(pad, pad);
        painter.scale(scale, scale);
        painter.setPen(toQColor(text.color));
        laidOut.layout->draw(&painter, QPointF(0, 0));
    }
    return fromRaster(Raster::fromQImage(image));
}

} // namespace corvane
