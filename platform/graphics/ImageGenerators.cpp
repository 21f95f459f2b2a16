#include "platform/graphics/GraphicsImage.h"

#include <QColor>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

QColor toQColor(const RgbaColor& color)
{
    const auto component = [](double value) { return static_cast<float>(std::clamp(value, 0.0, 1.0)); };
    return QColor::fromRgbF(component(color.red), component(color.green), component(color.blue),
                            component(color.alpha));
}

} // namespace

GraphicsImage GraphicsImage::roundedRectangle(const ImageRect& rect, const RgbaColor& color, double radius)
{
    if (rect.isEmpty() || rect.isInfinite()) return {};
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
        const double r = std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, std::min(rect.width, rect.height) / 2);
        painter.drawRoundedRect(shape, r, r);
    }
    return fromRaster(Raster::fromQImage(image, pixels.x, pixels.y));
}


GraphicsImage GraphicsImage::attributedText(const AttributedText& text, double scale, double padding)
{
    if (text.string.isEmpty() || !(scale > 0) || !std::isfinite(scale)) return {};
    QString string = text.string;
    string.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(string, text.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(text.formats);
    layout.beginLayout();
    // Lines end only at line separators; the bounds are the natural width of the widest line.
    constexpr double kUnlimitedWidth = 1e7;
    double y = 0, textWidth = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(kUnlimitedWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        textWidth = std::max(textWidth, line.naturalTextWidth());
    }
    layout.endLayout();

    const QRectF bounds(0, 0, textWidth, y);
    const double pad = std::max(0.0, std::isfinite(padding) ? padding : 0.0);
    const int width = static_cast<int>(std::ceil(bounds.width() * scale + 2 * pad));
    const int height = static_cast<int>(std::ceil(bounds.height() * scale + 2 * pad));
    if (width <= 0 || height <= 0) return {};
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(pad, pad);
        painter.scale(scale, scale);
        painter.setPen(toQColor(text.color));
        layout.draw(&painter, -bounds.topLeft());
    }
    return fromRaster(Raster::fromQImage(image));
}

} // namespace corvane
