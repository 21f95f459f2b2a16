/*
 * Works out which part of the desktop a take records and finds a corner for the stop window
 * outside it. Both work in the application's logical, y-down coordinates, so the area from the
 * first function can be passed to the second as it is.
 */
#include "Corvane/recording/StopWindowPlacement.h"

#include <array>
#include <cmath>

namespace corvane {
namespace {

constexpr int stopWindowMargin = 12;

QRect scaled(const QRectF& rect, qreal factor)
{
    // Rounds outwards, so a partly covered logical pixel counts as recorded.
    return QRectF(rect.x() / factor, rect.y() / factor, rect.width() / factor, rect.height() / factor).toAlignedRect();
}

std::array<QPoint, 4> corners(const QRect& screen, QSize window, int margin)
{
    const int left = screen.x() + margin;
    const int top = screen.y() + margin;
    // Uses x plus width because QRect::right() is one less: a 1920 wide screen at 0 with a 200
    // wide window and margin 12 gives 1708.
    const int right = screen.x() + screen.width() - margin - window.width();
    const int bottom = screen.y() + screen.height() - margin - window.height();
    return {QPoint(right, top), QPoint(left, top), QPoint(right, bottom), QPoint(left, bottom)};
}

} // namespace

QRect recordedDesktopArea(const ScreenRecordSource& source, const QRect& screenGeometry, qreal devicePixelRatio,
                          const std::optional<QRectF>& crop)
{
    if (!crop || crop->isEmpty()) return screenGeometry;
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // The output's height in device pixels, to turn the crop's y down; a monitor's area says
    // where the screen lies in its output.
    const int outputHeight = source.displaySize.height() > 0 ? source.displaySize.height()
                                                              : int(std::lround(screenGeometry.height() * ratio));
    const QPointF areaOrigin = source.area ? QPointF(source.area->topLeft()) : QPointF();
    // On an output 1080 high, a crop with y 100 and height 200 has its top at 780, which is
    // logical 390 at ratio 2.
    const QRectF onOutput(crop->x(), outputHeight - crop->y() - crop->height(), crop->width(), crop->height());
    return scaled(onOutput.translated(-areaOrigin), ratio).translated(screenGeometry.topLeft());
}

QPoint stopWindowPosition(QSize window, const std::vector<QRect>& screens, const std::optional<QRect>& recorded)
{
    if (screens.empty()) return {};
    // The margin is the outer loop, so every screen is tried with the margin before a flush corner
    // is accepted.
    for (const int margin : {stopWindowMargin, 0})
        for (const QRect& screen : screens)
            for (const QPoint corner : corners(screen, window, margin))
                if (!recorded || !QRect(corner, window).intersects(*recorded)) return corner;
    return corners(screens.front(), window, stopWindowMargin).front();
}

} // namespace corvane
