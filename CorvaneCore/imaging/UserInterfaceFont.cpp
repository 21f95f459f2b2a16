/*
 * Builds fonts sized in drawing pixels, storing the size as pixels or points and reading either
 * form back through the same resolution.
 */
#include "CorvaneCore/imaging/UserInterfaceFont.h"

#include <QImage>

#include <cmath>

namespace corvane {

QString userInterfaceFontFamily()
{
    return QStringLiteral("DejaVu Sans");
}

QFont userInterfaceFont(double pixelSize)
{
    QFont font(userInterfaceFontFamily());
    setFontPixelSize(font, pixelSize);
    return font;
}

namespace {

// Text without a paint device, and images by default, use the screen's logical resolution.
int layoutDpi()
{
    static const int dpi = QImage(1, 1, QImage::Format_RGBA8888_Premultiplied).logicalDpiY();
    return dpi > 0 ? dpi : 96;
}

} // namespace

void setFontPixelSize(QFont& font, double pixelSize)
{
    // The negated test also turns away NaN; the font then keeps its size.
    if (!(pixelSize > 0) || !std::isfinite(pixelSize)) return;
    // The upper limit keeps the cast to int in range.
    if (pixelSize == std::trunc(pixelSize) && pixelSize <= 1e6) {
        font.setPixelSize(static_cast<int>(pixelSize));
        return;
    }
    // At 96 dpi, 13.5 pixels become 10.125 points.
    font.setPointSizeF(pixelSize * 72.0 / layoutDpi());
}

double fontPixelSize(const QFont& font)
{
    // Qt gives -1 here for a font sized in points.
    if (font.pixelSize() > 0) return font.pixelSize();
    return font.pointSizeF() * layoutDpi() / 72.0;
}

} // namespace corvane
