/*
 * Joins the displays' pictures by placing each at its offset from the union's top left corner.
 */
#include "Corvane/main-view/ScreensFrame.h"

#include <QPainter>

namespace corvane {

std::optional<QImage> allScreensFrame(const std::vector<DisplayGrab>& grabs)
{
    QRect united;
    for (const DisplayGrab& grab : grabs) {
        if (grab.image.isNull() || grab.bounds.isEmpty()) return std::nullopt;
        united = united.united(grab.bounds);
    }
    if (united.isEmpty()) return std::nullopt;
    QImage frame(united.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    // Pixels replace what is there instead of blending, so where bounds overlap the later grab
    // wins.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // With displays at x -1920 and 0, the union starts at -1920 and they land at 0 and 1920.
    for (const DisplayGrab& grab : grabs)
        painter.drawImage(QRect(grab.bounds.topLeft() - united.topLeft(), grab.bounds.size()), grab.image);
    return frame;
}

} // namespace corvane
