/*
 * Zooms by choosing which part of the frame fills it: window() works that out from the frame size
 * and time without changing anything, and apply() turns it into a transform and draws with it. The
 * transform is stored, so transform() describes the frame last drawn and should be read after
 * apply().
 */
#include "CorvaneCore/composition/effects/ZoomEffect.h"

#include "CorvaneCore/composition/effects/EffectGeometry.h"
#include "CorvaneCore/imaging/RectangleGeometry.h"

namespace corvane {

ZoomEffect::ZoomEffect(EffectAttributes effectAttributes) : attributes(std::move(effectAttributes)) {}

std::optional<wren::Rect> ZoomEffect::window(const wren::Size& frameSize, const RationalTime& time) const
{
    if (attributes.rectValues.empty()) return std::nullopt;
    // The whole frame at the origin, whatever the frame's own origin.
    const wren::Rect whole{{0, 0}, frameSize};
    const wren::Rect zoom = movedInside(unitRectInFrame(attributes.rectValues.front(), whole), whole);

    const RationalTime enter = attributes.enterDuration.cmTime();
    const RationalTime exitStart = attributes.duration.cmTime() - attributes.exitDuration.cmTime();
    // With a 5 s effect and 1 s each way, the window shrinks until 1 s, holds through 4 s, and is
    // halfway through the exit phase at 4.5 s.
    if (time < enter)
        return interpolate(attributes.enterTimingFunction, whole, zoom, phaseProgress(time, enter));
    // The exit begins only after its first instant.
    if (time > exitStart)
        return interpolate(attributes.exitTimingFunction, zoom, whole,
                           phaseProgress(time - exitStart, attributes.exitDuration.cmTime()));
    return zoom;
}

std::optional<GraphicsImage> ZoomEffect::apply(const GraphicsImage& image, const EffectContext& context)
{
    const ImageRect extent = image.extent();
    const wren::Size size{extent.width, extent.height};
    const auto zoomWindow = window(size, context.time);
    if (!zoomWindow) return image;
    const auto zoom = windowTransform(*zoomWindow, {{0, 0}, size});
    if (!zoom) {
        // Reset, so that transform() does not report the zoom of an earlier frame.
        transform_ = AffineTransform{};
        return image;
    }
    transform_ = *zoom;
    return transformedFrame(image, transform_, context.cropAnimation ? std::optional(extent) : std::nullopt);
}

} // namespace corvane
