#pragma once

#include "platform/graphics/GraphicsImage.h"
#include "platform/media/RationalTime.h"

#include <optional>

namespace corvane {

// The circumstances of one frame, handed to each timed effect that is active at it.
struct EffectContext {
    RationalTime time;            // the composition time minus the effect's start
    RationalTime compositionTime; // the frame's composition time
    bool cropAnimation = false;   // moved results are cropped back to the frame
    ImageRect sourceRect;         // the extent of the main video's source frame
    ImageRect contentRect;        // where the video lies inside the frame image
};

// An effect's image, paired with the transform that the effect moved the frame by.
struct TransformedCIImage {
    GraphicsImage ciImage;
    AffineTransform transform;
};

// A timed effect over one frame. The compositor makes an object per active effect and frame,
// calls apply() once and reads transform() right after; objects are never shared between threads.
// Effects build image recipes and render nothing themselves.
class EffectProtocol {
public:
    virtual ~EffectProtocol() = default;

    // What the last apply() moved the frame by; the identity for effects that move nothing.
    virtual AffineTransform transform() const = 0;
    // The changed frame, or none when a step yields nothing.
    virtual std::optional<GraphicsImage> apply(const GraphicsImage& image, const EffectContext& context) = 0;
};

} // namespace corvane
