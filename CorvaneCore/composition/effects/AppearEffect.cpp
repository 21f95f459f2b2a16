/*
 * Fades a frame by an opacity worked out from the effect's local time. Both classes share apply(),
 * which calls the virtual opacity(), so a subclass changes the fade by overriding that alone.
 */
#include "CorvaneCore/composition/effects/AppearEffect.h"

#include "CorvaneCore/imaging/ImageHelpers.h"

#include <algorithm>
#include <cmath>

namespace corvane {

double smoothstepProgress(const RationalTime& time, const RationalTime& duration)
{
    double x = time.seconds() / duration.seconds();
    // Not-a-number is caught first, as std::clamp would let it through. A share of 0.25 then gives
    // 2.5 · 0.0625, about 0.16.
    x = std::isnan(x) ? 0 : std::clamp(x, 0.0, 1.0);
    return (3 - 2 * x) * x * x;
}

AppearEffect::AppearEffect(EffectAttributes effectAttributes, const MediaSize& frameRenderSize)
    : attributes(std::move(effectAttributes)), renderSize(frameRenderSize)
{
}

double AppearEffect::opacity(const RationalTime& time) const
{
    return smoothstepProgress(time, attributes.duration.cmTime());
}

double DisappearEffect::opacity(const RationalTime& time) const
{
    return 1 - smoothstepProgress(time, attributes.duration.cmTime());
}

std::optional<GraphicsImage> AppearEffect::apply(const GraphicsImage& image, const EffectContext& context)
{
    if (image.isEmpty()) return image;
    return multipliedAlpha(image, {0, 0, 0, opacity(context.time)});
}

} // namespace corvane
