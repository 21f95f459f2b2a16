/*
 * Zooms towards a rectangle by a share of the way. applyZoomShare() does the drawing and writes
 * the transform it used into the caller's member, which transform() then returns; ZoomInEffect
 * only turns the time into an eased share.
 */
#include "CorvaneCore/composition/effects/ZoomInEffect.h"

#include "CorvaneCore/composition/effects/EffectGeometry.h"

namespace corvane {

std::optional<GraphicsImage> applyZoomShare(const GraphicsImage& image, const EffectContext& context,
                                            const EffectAttributes& attributes, double share,
                                            AffineTransform& transform)
{
    if (attributes.rectValues.empty()) return image;
    const ImageRect extent = image.extent();
    const wren::Rect whole{0, 0, extent.width, extent.height};
    // A share between 0 and 1 gives a window between the whole frame and the rectangle.
    const auto zoom = partialWindowTransform(unitRectInFrame(attributes.rectValues.front(), whole), whole, share);
    // Without a usable transform the frame passes unchanged, and the stored transform must say so
    // too.
    if (!zoom) {
        transform = AffineTransform{};
        return image;
    }
    transform = *zoom;
    return transformedFrame(image, transform, context.cropAnimation ? std::optional(imageRectOf(whole)) : std::nullopt);
}

ZoomInEffect::ZoomInEffect(EffectAttributes effectAttributes) : attributes(std::move(effectAttributes)) {}

std::optional<GraphicsImage> ZoomInEffect::apply(const GraphicsImage& image, const EffectContext& context)
{
    // Progress spans the whole duration, so there is no hold; the enter and exit durations play no
    // part.
    const double progress = phaseProgress(context.time, attributes.duration.cmTime());
    return applyZoomShare(image, context, attributes, easingValue(attributes.enterTimingFunction, progress),
                          transform_);
}

} // namespace corvane
