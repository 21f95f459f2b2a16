/*
 * Finds icons among the application's SVG resources and turns them into raster images. image()
 * works out a pixel size from the drawing's default size, renders onto a clear canvas and
 * recolours the result if it is a template. imageSize() reads the default size without rendering.
 */
#include "Corvane/controls/ImageLookup.h"

#include "commons/logging/AppLogger.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

QString resourcePath(const QString& name)
{
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

QImage render(QSvgRenderer& renderer, QSize pixels)
{
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter);
    return result;
}

// Keeps the shape (the alpha) and paints it in one colour.
void tint(QImage& image, const QColor& color)
{
    QPainter painter(&image);
    // SourceIn weights the fill by the alpha already in the image, so half-transparent edge pixels
    // stay half transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
}

} // namespace

QSizeF imageSize(const QString& name)
{
    if (!QFile::exists(resourcePath(name))) return {};
    return QSvgRenderer(resourcePath(name)).defaultSize();
}

QImage image(const QString& name, std::optional<QSizeF> size, bool isTemplate)
{
    const auto missing = [&] {
        wren::AppLogger::error("cannot find image named '" + name.toStdString());
        return QImage();
    };
    if (!QFile::exists(resourcePath(name))) return missing();
    QSvgRenderer renderer(resourcePath(name));
    if (!renderer.isValid()) return missing();
    QSizeF natural = renderer.defaultSize();
    if (size && natural.width() > 0 && natural.height() > 0) {
        // The smaller ratio makes both sides fit: a 20 by 10 icon in a 40 by 40 box scales by 2,
        // to 40 by 20.
        const double k = std::min(size->width() / natural.width(), size->height() / natural.height());
        natural = natural * k;
    }
    // Each side gets at least one pixel, because an image with a zero side is null and cannot be
    // painted on.
    const QSize pixels(std::max(1, int(std::lround(natural.width()))), std::max(1, int(std::lround(natural.height()))));
    QImage result = render(renderer, pixels);
    if (isTemplate) tint(result, QGuiApplication::palette().color(QPalette::ButtonText));
    return result;
}

} // namespace corvane
