/*
 * Maps a button type to its drawing in a band, leaving the caller's painter pen and brush as they
 * were.
 */
#include "CorvaneCore/snapshot/WindowButtons.h"

#include "CorvaneCore/imaging/ColorHex.h"
#include "CorvaneCore/snapshot/SnapshotBitmap.h"

#include <array>

namespace corvane {
namespace {

void drawCircles(QPainter& painter, const wren::Rect& band)
{
    const double diameter = band.size.height - 8;
    // Written as a negation so that a NaN height returns here too.
    if (!(diameter > 0)) return;
    // A band 20 high gives a diameter of 12, a step of 16 and a margin of 4 above and below, so
    // the circles start 0, 16 and 32 from the left edge.
    const double step = 4 * diameter / 3;
    const double y = band.origin.y + (band.size.height - diameter) * 0.5;
    static constexpr std::array colors{"#ff5e5a", "#fdbb44", "#10c74f"};
    painter.save();
    painter.setPen(Qt::NoPen);
    for (std::size_t index = 0; index < colors.size(); ++index) {
        painter.setBrush(toQColor(colorFromHex(colors[index])));
        painter.drawEllipse(QRectF(band.origin.x + static_cast<double>(index) * step, y, diameter, diameter));
    }
    painter.restore();
}

} // namespace

void drawWindowButtons(QPainter& painter, ButtonAttributes::ButtonType type, const wren::Rect& band)
{
    switch (type) {
    case ButtonAttributes::ButtonType::macos:
        drawCircles(painter, band);
        break;
    case ButtonAttributes::ButtonType::close:
        // The close style has never shown a mark; documents made with it look the same here.
        break;
    }
}

} // namespace corvane
