/*
 * Splits a nine-way position into a column and a row so that each axis is worked out on its own,
 * then moves an image to the resulting corner. placedInFrame only converts fractions to frame
 * units and leaves the placing to anchoredOrigin.
 */
#include "CorvaneCore/composition/AnchoredPlacement.h"

namespace corvane {
namespace {

enum class Column { left, center, right };
enum class Row { top, middle, bottom };

Column columnOf(Position position)
{
    switch (position) {
    case Position::topLeft:
    case Position::middleLeft:
    case Position::bottomLeft: return Column::left;
    case Position::topRight:
    case Position::middleRight:
    case Position::bottomRight: return Column::right;
    case Position::topCenter:
    case Position::middleCenter:
    case Position::bottomCenter: return Column::center;
    }
    // Reached only by a value outside the nine positions, which is then centred.
    return Column::center;
}

Row rowOf(Position position)
{
    switch (position) {
    case Position::topLeft:
    case Position::topCenter:
    case Position::topRight: return Row::top;
    case Position::bottomLeft:
    case Position::bottomCenter:
    case Position::bottomRight: return Row::bottom;
    case Position::middleLeft:
    case Position::middleCenter:
    case Position::middleRight: return Row::middle;
    }
    return Row::middle;
}

} // namespace

ImagePoint anchoredOrigin(Position position, const Padding& insets, double width, double height,
                          const ImageRect& area)
{
    // The centred value stands unless a side column replaces it. In an area from 0 to 1000, a
    // width of 200 starts at 400 when centred, and at 750 on the right with a trailing inset of
    // 50.
    double x = area.minX() + (area.width - width) / 2;
    switch (columnOf(position)) {
    case Column::left: x = area.minX() + insets.leading; break;
    case Column::right: x = area.maxX() - insets.trailing - width; break;
    case Column::center: break;
    }
    double y = area.minY() + (area.height - height) / 2;
    switch (rowOf(position)) {
    // With y up, the top row is measured down from maxY, and the height comes off too because the
    // result is the lower corner.
    case Row::top: y = area.maxY() - insets.top - height; break;
    case Row::bottom: y = area.minY() + insets.bottom; break;
    case Row::middle: break;
    }
    return {x, y};
}

GraphicsImage placedInFrame(const GraphicsImage& image, Position position, const Padding& fractions,
                            double frameWidth, double frameHeight)
{
    const ImageRect extent = image.extent();
    const Padding insets(fractions.top * frameHeight, fractions.leading * frameWidth, fractions.bottom * frameHeight,
                         fractions.trailing * frameWidth);
    const ImagePoint origin =
        anchoredOrigin(position, insets, extent.width, extent.height, ImageRect{0, 0, frameWidth, frameHeight});
    // The image moves by an offset, so its own corner is subtracted: an extent starting at x 30
    // that belongs at 750 moves by 720.
    return image.translated(origin.x - extent.minX(), origin.y - extent.minY());
}

} // namespace corvane
