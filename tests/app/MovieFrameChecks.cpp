/*
 * Decodes single movie frames through an ffmpeg process and reduces pairs of pictures to one or
 * two numbers that a test can compare with a limit. The pixel measures settle which region to look
 * at, walk it pixel by pixel and divide a running total by an area or by another total. The zoom
 * measure builds on these: it draws the expected zoom from the plain frame, then compares two mean
 * differences.
 */
#include "tests/app/MovieFrameChecks.h"

#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

namespace corvane::testing {
namespace {

// A non-empty area is clipped to the frame, so one wholly outside it comes back empty, not as the
// whole frame; callers handle that case themselves.
QRect areaOf(const QImage& frame, const QRect& area)
{
    return area.isEmpty() ? frame.rect() : area.intersected(frame.rect());
}

// Calls `visit` with each pixel of the area of both pictures, converted to RGB32 once.
void forEachPixelPair(const QImage& a, const QImage& b, const QRect& area,
                      const std::function<void(QPoint, QRgb, QRgb)>& visit)
{
    // Both pictures are indexed with the same coordinates and no bounds check, so callers must
    // pass an area already clipped by areaOf and pictures of equal size.
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) visit({x, y}, l[x], r[x]);
    }
}

int componentDifference(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

int largestComponentDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

int brightness(QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel); }

// Infinity fails every "less than" check, and unlike NaN it can be recognised with ==.
constexpr double mismatch = std::numeric_limits<double>::infinity();

} // namespace

QImage decodedFrame(const std::filesystem::path& movie, double seconds)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-nostdin", "-v", "error", "-ss", QString::number(seconds, 'f', 3), "-i",
                            QString::fromStdString(movie.string()), "-frames:v", "1", "-f", "image2pipe", "-c:v", "png",
                            "pipe:1"});
    // A process that fails to start or runs past 60 seconds also ends here. A run that succeeds
    // but writes no picture gives a null image on the next line.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) return {};
    return QImage::fromData(ffmpeg.readAllStandardOutput(), "PNG");
}

double meanDifference(const QImage& a, const QImage& b, const QRect& area)
{
    if (a.size() != b.size() || a.isNull()) return mismatch;
    const QRect region = areaOf(a, area);
    if (region.isEmpty()) return mismatch;
    double sum = 0;
    forEachPixelPair(a, b, region, [&](QPoint, QRgb l, QRgb r) { sum += componentDifference(l, r); });
    // Three components per pixel keep the result within 0 to 255: a pixel differing by 30 in red
    // alone contributes 10.
    return sum / (3.0 * region.width() * region.height());
}

QImage scaledOver(const QImage& plain, const QRectF& source, const QRect& area)
{
    QImage zoomed = plain.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&zoomed);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Pixels outside the area keep their plain values, because the painter works on a copy of the
    // plain frame.
    painter.drawImage(QRectF(areaOf(plain, area)), plain, source);
    painter.end();
    return zoomed;
}

QRectF zoomSource(const QRect& videoArea, const QSize& frameSize, const QRectF& window)
{
    const QRectF area(videoArea);
    const double scaleX = window.width(), scaleY = window.height();
    // With an area at (24, 12) of 272x170, a 320x200 frame and the window (0.1, 0.1, 0.5, 0.5),
    // the window starts at (51.2, 29) and the result is (39.2, 23) sized 160x100.
    const QPointF windowOrigin(area.x() + window.x() * area.width(), area.y() + window.y() * area.height());
    // The frame's corners, moved as the area's corners move onto the window's.
    return {windowOrigin.x() - area.x() * scaleX, windowOrigin.y() - area.y() * scaleY, frameSize.width() * scaleX,
            frameSize.height() * scaleY};
}

double zoomLikeness(const QImage& plain, const QImage& frame, const QRectF& source, const QRect& area)
{
    const double toPlain = meanDifference(plain, frame, area);
    // Returning early matters: both differences would be infinite, and their quotient NaN.
    if (toPlain == mismatch) return mismatch;
    // A frame that equals the plain one shows no zoom, whatever the window.
    return meanDifference(scaledOver(plain, source, area), frame, area) / std::max(toPlain, 1e-9);
}

Dimming dimming(const QImage& plain, const QImage& frame, const QRect& rect, const QRect& area)
{
    if (plain.size() != frame.size() || plain.isNull()) return {mismatch, mismatch};
    const QRect region = areaOf(plain, area);
    double plainInside = 0, frameInside = 0, plainOutside = 0, frameOutside = 0;
    forEachPixelPair(plain, frame, region, [&](QPoint at, QRgb p, QRgb f) {
        if (rect.contains(at)) {
            plainInside += brightness(p);
            frameInside += brightness(f);
        } else {
            plainOutside += brightness(p);
            frameOutside += brightness(f);
        }
    });
    // Dividing sums makes pixel counts cancel out: 300 over 600 gives 0.5. A part with no pixels,
    // or entirely black in the plain frame, has no ratio and gives infinity.
    const auto ratio = [](double part, double whole) { return whole > 0 ? part / whole : mismatch; };
    return {ratio(frameInside, plainInside), ratio(frameOutside, plainOutside)};
}

double colourShare(const QImage& frame, const QColor& colour, const QRect& area, int tolerance)
{
    const QRect region = areaOf(frame, area);
    if (region.isEmpty()) return 0;
    const QRgb wanted = colour.rgb();
    long matching = 0;
    // The frame is paired with itself just to reuse the walk; the second pixel is ignored.
    forEachPixelPair(frame, frame, region, [&](QPoint, QRgb pixel, QRgb) {
        if (largestComponentDifference(pixel, wanted) <= tolerance) ++matching;
    });
    return double(matching) / (double(region.width()) * region.height());
}

double changedShare(const QImage& plain, const QImage& frame, const QRect& area, int threshold)
{
    if (plain.size() != frame.size() || plain.isNull()) return mismatch;
    const QRect region = areaOf(plain, area);
    if (region.isEmpty()) return 0;
    long changed = 0;
    forEachPixelPair(plain, frame, region, [&](QPoint, QRgb p, QRgb f) {
        // The largest single difference decides, not the sum: at a threshold of 48, a shift of 40
        // in all three components does not count.
        if (largestComponentDifference(p, f) > threshold) ++changed;
    });
    return double(changed) / (double(region.width()) * region.height());
}

} // namespace corvane::testing
