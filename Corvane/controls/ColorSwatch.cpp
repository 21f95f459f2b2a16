/*
 * Paints a colour's menu image: a disc or ring on a transparent canvas, with a red diagonal when
 * alpha is 0. Coordinates are in points, because the image carries its device pixel ratio and the
 * painter scales by it.
 */
#include "Corvane/controls/ColorSwatch.h"

#include "platform/graphics/QtColor.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace corvane {
namespace {

// Taken off each side: 20 - 2 * 5 leaves a circle from 5 to 15. A ring is stroked along that
// circle, so its outer edge reaches 4 and 16.
constexpr qreal swatchInset = 5;
constexpr qreal swatchLineWidth = 2;

void drawSwatchCircle(QPainter& painter, const QColor& color, ColorSwatchStyle style)
{
    const QRectF circle = QRectF(QPointF(), QSizeF(colorSwatchSize)).adjusted(swatchInset, swatchInset, -swatchInset, -swatchInset);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addEllipse(circle);
    if (style == ColorSwatchStyle::fill) painter.fillPath(path, color);
    else painter.strokePath(path, QPen(color, swatchLineWidth));
}

} // namespace

QImage colorSwatch(const RgbaColor& color, ColorSwatchStyle style, qreal devicePixelRatio)
{
    // Rounded up so that a fractional ratio cuts nothing off: at 1.33, 20 points need 26.6 pixels
    // and get 27.
    const QSize pixels(static_cast<int>(std::ceil(colorSwatchSize.width() * devicePixelRatio)),
                       static_cast<int>(std::ceil(colorSwatchSize.height() * devicePixelRatio)));
    QImage swatch(pixels, QImage::Format_ARGB32_Premultiplied);
    swatch.setDevicePixelRatio(devicePixelRatio);
    swatch.fill(Qt::transparent);

    QPainter painter(&swatch);
    painter.setRenderHint(QPainter::Antialiasing);
    if (color.alpha != 0) {
        drawSwatchCircle(painter, toQColor(color), style);
        return swatch;
    }
    drawSwatchCircle(painter, Qt::white, style);
    // From the bottom-left corner to the top-right one, in the image's top-down rows.
    painter.setPen(QPen(Qt::red, swatchLineWidth));
    painter.drawLine(QPointF(0, colorSwatchSize.height()), QPointF(colorSwatchSize.width(), 0));
    return swatch;
}

QImage colorSwatch(const RgbaColor& color, ColorSwatchStyle style)
{
    // Without an application object there is no screen ratio to ask for, so one pixel per point is
    // used.
    return colorSwatch(color, style, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

} // namespace corvane
