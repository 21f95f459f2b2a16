/*
 * Runs the zoom of applyZoomShare() backwards, from the rectangle to the whole frame, with the
 * transform kept in this object for transform().
 */
#include "CorvaneCore/composition/effects/ZoomOutEffect.h"

#include "CorvaneCore/composition/effects/EffectGeometry.h"
#include "CorvaneCore/composition/effects/ZoomInEffect.h"

namespace corvane {

ZoomOutEffect::ZoomOutEffect(EffectAttributes effectAttributes) : attributes(std::move(effectAttributes)) {}

std::optional<GraphicsImage> ZoomOutEffect::apply(const GraphicsImage& image, const EffectContext& context)
{
    const double progress = phaseProgress(context.time, attributes.duration.cmTime());
    // An eased progress of 0.25 gives a share of 0.75, still mostly zoomed in.
    return applyZoomShare(image, context, attributes, 1 - easingValue(attributes.exitTimingFunction, progress),
                          transform_);
}

} // namespace corvane
