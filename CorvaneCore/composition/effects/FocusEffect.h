#pragma once

#include "CorvaneCore/composition/effects/EffectProtocol.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "platform/media/MediaSize.h"

namespace corvane {

// Darkens the frame around the effect's first rectangle, which stays as it is: black at the dim
// level (the first float value, 0.5 without one) over the rest of the video, faded in over the
// enter duration (cubic in) and out over the exit duration (cubic out). The second float value,
// when there is one, rounds the rectangle's corners. Without a rectangle, or when the dimming
// gives nothing, the frame is left as it is.
class FocusEffect final : public EffectProtocol {
public:
    FocusEffect(EffectAttributes attributes, const MediaSize& renderSize);

    AffineTransform transform() const override { return transform_; }
    std::optional<GraphicsImage> apply(const GraphicsImage& image, const EffectContext& context) override;

    // The opacity of the black over the dimmed part at the local time.
    double dimOpacity(const RationalTime& time) const;

private:
    // White over the focus rectangle, clear over the rest of the extent.
    GraphicsImage mask(const wren::Rect& focus, const ImageRect& extent) const;

    EffectAttributes attributes;
    MediaSize renderSize; // kept as the compositor hands it; the focus does not read it
    AffineTransform transform_;
};

} // namespace corvane
