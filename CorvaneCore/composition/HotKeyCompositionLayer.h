#pragma once

#include "CorvaneCore/capture/HotKeyRange.h"
#include "platform/graphics/GraphicsImage.h"
#include "platform/media/CompositionRequest.h"

#include <memory>
#include <optional>

namespace corvane {

struct CorvaneVideoCompositionInstruction;

// The keys pressed around a frame, drawn as a row of key caps (modifiers first, then the key)
// at the overlay's position, fading in and out at the ends of the key's time range. One layer
// is made per frame request and asked once. It is made with the request itself, kept alive by
// the layer, so that it reads the request's time and instruction when asked. Every missing input
// draws nothing; nothing is logged.
class HotKeyCompositionLayer {
public:
    explicit HotKeyCompositionLayer(std::shared_ptr<const CompositionRequest> request);

    // The caps for the request's frame: looked up at the movie's start time plus the
    // composition time.
    std::optional<GraphicsImage> image() const;
    // The caps placed and faded for a time relative to the recording's first input entry.
    std::optional<GraphicsImage> image(const RationalTime& time) const;

private:
    const CorvaneVideoCompositionInstruction* instruction() const;

    std::shared_ptr<const CompositionRequest> request;
};

// Helpers of the layer, open to tests.
namespace hotkeylayer {

// The opacity of the caps at the time within the range: eased in over its first quarter and
// out over its last.
double opacity(const RationalTime& time, const TimeRange& range);

} // namespace hotkeylayer

} // namespace corvane
