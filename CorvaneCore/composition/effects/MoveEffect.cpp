/*
 * Computes a travelling zoom window for each frame and maps it onto the whole frame. apply() asks
 * window() for the rectangle; window() takes its centre from pathPoint(), keeps it inside the
 * frame and blends it with the full frame during the ramps. The path is rebuilt on each call, and
 * transform_ holds the last transform computed.
 */
#include "CorvaneCore/composition/effects/MoveEffect.h"

#include "CorvaneCore/composition/effects/EffectGeometry.h"
#include "CorvaneCore/imaging/Path.h"
#include "CorvaneCore/imaging/RectangleGeometry.h"

namespace corvane {

MoveEffect::MoveEffect(EffectAttributes effectAttributes, const MediaSize& frameRenderSize)
    : attributes(std::move(effectAttributes)), renderSize(frameRenderSize)
{
}

// Needs at least one point, which window() makes sure of before calling.
wren::Point MoveEffect::pathPoint(const wren::Rect& frame, const RationalTime& time) const
{
    Path path;
    path.moveTo(unitPointInFrame(attributes.pointValues.front(), frame));
    for (std::size_t i = 1; i < attributes.pointValues.size(); ++i)
        path.lineTo(unitPointInFrame(attributes.pointValues[i], frame));
    if (const auto point = path.point(phaseProgress(time, attributes.duration.cmTime()))) return *point;
    // A path of a single point has no length to travel along: the window stays on that point.
    return path.elements.size() == 1 ? unitPointInFrame(attributes.pointValues.front(), frame) : wren::Point{};
}

std::optional<wren::Rect> MoveEffect::window(const wren::Rect& frame, const RationalTime& time) const
{
    if (attributes.rectValues.empty() || attributes.pointValues.empty()) return std::nullopt;
    const wren::Point center = pathPoint(frame, time);
    // Tests the centre before the window is shifted, as afterwards a centre outside the frame
    // could no longer be told apart.
    if (!containsPoint(frame, center)) return std::nullopt;

    // Only the rectangle's size counts; its position is replaced by the path's point.
    const wren::Size size = unitRectInFrame(attributes.rectValues.front(), frame).size;
    // In a frame 1920 wide, a window 960 wide centred at x = 100 would begin at -380, so it is
    // shifted to begin at 0.
    const wren::Rect travelling = movedInside(centeredRect(size, center), frame);

    const RationalTime enter = attributes.enterDuration.cmTime();
    const RationalTime exit = attributes.exitDuration.cmTime();
    const RationalTime exitStart = attributes.duration.cmTime() - exit;
    // The enter curve eases both ends of the move.
    if (time < enter)
        return interpolate(attributes.enterTimingFunction, frame, travelling, phaseProgress(time, enter));
    if (time >= exitStart)
        return interpolate(attributes.enterTimingFunction, travelling, frame, phaseProgress(time - exitStart, exit));
    return travelling;
}

std::optional<GraphicsImage> MoveEffect::apply(const GraphicsImage& image, const EffectContext& context)
{
    const ImageRect extent = image.extent();
    const wren::Rect frame = wrenRect(extent);
    const auto moveWindow = window(frame, context.time);
    if (!moveWindow) return image;
    const auto move = windowTransform(*moveWindow, frame);
    if (!move) {
        // Otherwise transform() would keep reporting an earlier frame's window.
        transform_ = AffineTransform{};
        return image;
    }
    transform_ = *move;
    return transformedFrame(image, transform_, context.cropAnimation ? std::optional(extent) : std::nullopt);
}

} // namespace corvane
