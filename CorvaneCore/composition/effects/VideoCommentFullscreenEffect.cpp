/*
 * Draws the full-screen effect frame by frame from the local time alone: apply() picks a phase and
 * its progress, and moveToCenter() or expand() builds the image from the camera frame. Nothing is
 * remembered between frames, so they can be drawn in any order. The phases have to join: the fully
 * moved bubble and the start of the growth are both the bubble's own size at the centre of the
 * render area, and the exit relies on the same meeting point.
 */
#include "CorvaneCore/composition/effects/VideoCommentFullscreenEffect.h"

#include "CorvaneCore/composition/effects/VideoCommentEffectTiming.h"
#include "CorvaneCore/composition/effects/VideoCommentImage.h"
#include "CorvaneCore/imaging/ImageHelpers.h"

namespace corvane {
namespace {

// Linear and not clamped: 0 gives the first value, 1 the second, and a progress outside that range
// would overshoot.
double between(double from, double to, double progress) { return from + (to - from) * progress; }

wren::Size between(const wren::Size& from, const wren::Size& to, double progress)
{
    return {between(from.width, to.width, progress), between(from.height, to.height, progress)};
}

} // namespace

VideoCommentFullscreenEffect::VideoCommentFullscreenEffect(EffectAttributes effectAttributes, const ImageRect& face,
                                                           VideoCommentAttributes bubbleAttributes,
                                                           const MediaSize& size)
    : attributes(std::move(effectAttributes)), faceRect(face),
      videoCommentAttributes(std::move(bubbleAttributes)), renderSize(size)
{
}

std::optional<GraphicsImage> VideoCommentFullscreenEffect::apply(const GraphicsImage& camera,
                                                                 const EffectContext& context)
{
    const RationalTime& time = context.time;
    // For a 4 s effect given 0.5 s each way, both durations double to 1 s and the exit starts at 3
    // s. The bubble moves until 0.5 s, grows until 1 s, stays full until 3 s, shrinks until 3.5 s
    // and then moves back.
    const auto [enter, exit] = enterExitDurations(attributes);
    const RationalTime exitStart = attributes.duration.cmTime() - exit;

    // Enter is tested first, so it wins where enter and exit overlap in a short effect. From time
    // 0 on, an enter of zero never gets in here, which keeps halfEnter above zero as a divisor.
    if (time < enter) {
        const RationalTime halfEnter = half(enter);
        if (time < halfEnter) return moveToCenter(camera, false, phaseProgress(time, halfEnter));
        return expand(camera, false, phaseProgress(time - halfEnter, halfEnter));
    }
    if (time < exitStart) return expand(camera, false, 1);

    const RationalTime halfExit = half(exit);
    // Without an exit the bubble is back at its place at once.
    if (!(halfExit.seconds() > 0)) return moveToCenter(camera, true, 1);
    // The exact midpoint still belongs to the shrinking, with progress 1; the way back starts from
    // that same centred bubble.
    if (time > exitStart + halfExit)
        return moveToCenter(camera, true, phaseProgress(time - exitStart - halfExit, halfExit));
    return expand(camera, true, phaseProgress(time - exitStart, halfExit));
}

std::optional<GraphicsImage> VideoCommentFullscreenEffect::moveToCenter(const GraphicsImage& camera, bool exiting,
                                                                        double progress) const
{
    const std::optional<GraphicsImage> plain = bubble(camera);
    if (!plain) return std::nullopt;
    const ImageRect extent = plain->extent();
    const ImageRect area = renderArea();
    // The full way from the bubble's place to the centre: in an area 1920 wide, a bubble 300 wide
    // at x 1600 has to go 960 - 150 - 1600 = -790.
    const double dx = area.minX() + area.width / 2 - extent.width / 2 - extent.minX();
    const double dy = area.minY() + area.height / 2 - extent.height / 2 - extent.minY();
    // The exit curve also runs forward in time; subtracting it from 1 makes the share of the way
    // fall instead of rise.
    const double share = exiting ? 1 - easingValue(attributes.exitTimingFunction, progress)
                                 : easingValue(attributes.enterTimingFunction, progress);
    return plain->translated(dx * share, dy * share);
}

std::optional<GraphicsImage> VideoCommentFullscreenEffect::expand(const GraphicsImage& camera, bool exiting,
                                                                  double progress) const
{
    const ImageRect frame = camera.extent();
    const VideoCommentAttributes fitted = videoCommentAttributes.fitted(frame.width, frame.height);
    const std::optional<GraphicsImage> plain = bubble(camera);
    if (!plain) return std::nullopt;

    const ImageRect area = renderArea();
    const ImageRect full = aspectFitRect(frame.width, frame.height, area);
    const wren::Size fullSize{full.width, full.height};
    const wren::Size bubbleSize{plain->extent().width, plain->extent().height};
    // Entering runs from the bubble to full screen, exiting from full screen back to the bubble.
    const double towardsBubble = exiting ? progress : 1 - progress;

    // Only these four properties change; the rest stay as fitted. Halfway, with a full width of
    // 1920, a bubble width of 300, a zoom of 2 and a radius of 40, the image is 1110 wide with
    // zoom 1.5 and radius 20.
    VideoCommentAttributes grown = fitted;
    grown.zoom = between(1, fitted.zoom, towardsBubble);
    grown.faceSize = between(fullSize, fitted.faceSize, towardsBubble);
    // Taken from the drawn bubble's extent, so that the growth starts at exactly the size
    // moveToCenter() shows.
    grown.size = between(fullSize, bubbleSize, towardsBubble);
    grown.borderAttributes.cornerRadius = fitted.borderAttributes.cornerRadius * towardsBubble;

    const std::optional<GraphicsImage> image = VideoCommentImage(camera, faceRect, grown, area).render();
    if (!image) return std::nullopt;
    const ImageRect extent = image->extent();
    // render() has placed the image by the bubble's anchor and padding; measuring from its extent
    // replaces that placement with the centre.
    return image->translated(area.minX() + area.width / 2 - extent.width / 2 - extent.minX(),
                             area.minY() + area.height / 2 - extent.height / 2 - extent.minY());
}

std::optional<GraphicsImage> VideoCommentFullscreenEffect::bubble(const GraphicsImage& camera) const
{
    return plainVideoCommentBubble(camera, faceRect, videoCommentAttributes, renderSize);
}

} // namespace corvane
