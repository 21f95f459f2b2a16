/*
 * Lays translucent black over the frame, then uses a white-on-clear mask to choose where the
 * untouched frame shows through. apply() handles one frame at a time, taking the strength from
 * dimOpacity() and the cut-out from mask(), and keeps nothing between calls. Where a step yields
 * nothing usable, it hands the input frame back.
 */
#include "CorvaneCore/composition/effects/FocusEffect.h"

#include "CorvaneCore/composition/effects/EffectGeometry.h"
#include "CorvaneCore/imaging/ImageHelpers.h"

#include <cmath>

namespace corvane {
namespace {

constexpr double defaultDimLevel = 0.5;

double cube(double x) { return x * x * x; }

} // namespace

FocusEffect::FocusEffect(EffectAttributes effectAttributes, const MediaSize& frameRenderSize)
    : attributes(std::move(effectAttributes)), renderSize(frameRenderSize)
{
}

double FocusEffect::dimOpacity(const RationalTime& time) const
{
    const double level = attributes.floatValues.empty() ? defaultDimLevel : attributes.floatValues.front();
    const RationalTime enter = attributes.enterDuration.cmTime();
    const RationalTime exit = attributes.exitDuration.cmTime();
    const RationalTime exitStart = attributes.duration.cmTime() - exit;
    if (time < enter) return level * cube(phaseProgress(time, enter));
    // Works out as level * cube(1 - progress): at level 0.5 and progress 0.5 it is 0.5 - 0.875 *
    // 0.5 = 0.0625. Where the two ramps overlap, enter wins because it is tested first.
    if (time >= exitStart) return level - (1 - cube(1 - phaseProgress(time - exitStart, exit))) * level;
    return level;
}

GraphicsImage FocusEffect::mask(const wren::Rect& focus, const ImageRect& extent) const
{
    const ImageRect focusRect = imageRectOf(focus);
    GraphicsImage shape;
    if (attributes.floatValues.size() >= 2) shape = roundedRectangle(focusRect, whiteColor, attributes.floatValues[1]);
    // Also the fallback when the rounded shape comes out empty, so the focus keeps a cut-out.
    if (shape.isEmpty()) shape = GraphicsImage::constantColor(whiteColor).cropped(focusRect);
    return shape.compositedOver(GraphicsImage::constantColor(clearColor).cropped(extent));
}

std::optional<GraphicsImage> FocusEffect::apply(const GraphicsImage& image, const EffectContext& context)
{
    if (attributes.rectValues.empty()) return image;
    const double opacity = dimOpacity(context.time);
    if (!std::isfinite(opacity)) return image;

    const ImageRect extent = image.extent();
    // Limited to the content rectangle, so that the frame around the video is not darkened.
    const GraphicsImage shade = GraphicsImage::constantColor(blackColor).cropped(extent.intersected(context.contentRect));
    const GraphicsImage dimmed = multipliedAlpha(shade, {0, 0, 0, opacity}).compositedOver(image);
    if (dimmed.isEmpty()) return image;

    const wren::Rect focus = unitRectInFrame(attributes.rectValues.front(), wrenRect(extent));
    const GraphicsImage result = blended(image, dimmed, mask(focus, extent));
    if (result.isEmpty()) return image;
    return result;
}

} // namespace corvane
