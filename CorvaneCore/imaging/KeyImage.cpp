/*
 * Draws a key cap by laying a text image over a rounded rectangle. The font follows from the cap's
 * height, and the alignment decides how far the text is moved before the two are composited.
 */
#include "CorvaneCore/imaging/KeyImage.h"

#include "CorvaneCore/imaging/UserInterfaceFont.h"

#include <cmath>

namespace corvane {

KeyImage::KeyImage(std::string capText, const wren::Size& capSize) : size(capSize), text(std::move(capText)) {}

std::optional<GraphicsImage> KeyImage::render()
{
    const GraphicsImage background =
        GraphicsImage::roundedRectangle({0, 0, size.width, size.height}, keyColor, cornerRadius);

    // Stored in the object, so each render overwrites attributes set by a caller; a cap 40 high at
    // ratio 0.5 asks for font size 20.
    textAttributes = {userInterfaceFont(size.height * fontHeightRatio), textColor};
    const GraphicsImage textImage = GraphicsImage::attributedText(
        {QString::fromStdString(text), textAttributes.font, textAttributes.foregroundColor, {}}, 1, 0);
    if (textImage.isEmpty()) return std::nullopt;

    // Whole-pixel moves keep the glyphs crisp; centring is at most half a pixel off.
    const ImageRect b = background.isEmpty() ? ImageRect{0, 0, size.width, size.height} : background.extent();
    const ImageRect t = textImage.extent();
    double dx = 0, dy = 0;
    switch (textAlignement) {
    case Position::topLeft:
        dx = paddind.leading;
        // The y axis points up, so the top inset is measured down from maxY: 40 − 5 − 12 puts a
        // text 12 high at 23.
        dy = b.maxY() - paddind.top - t.height;
        break;
    case Position::bottomLeft:
        dx = paddind.leading;
        dy = paddind.bottom;
        break;
    case Position::middleCenter:
        dx = std::round(b.minX() + b.width / 2 - 0.5 * t.width);
        dy = std::round(b.minY() + b.height / 2 - 0.5 * t.height);
        break;
    // Other alignments leave both offsets at 0, without insets.
    default: break;
    }
    return textImage.translated(dx, dy).compositedOver(background);
}

} // namespace corvane
