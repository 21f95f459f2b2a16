#include "CorvaneCore/composition/SnapshotBackdropCache.h"

namespace corvane {

bool SnapshotBackdropCache::Key::sameAs(const Key& other) const
{
    // Kept weakly, an instruction's control block outlives it: no later instruction can take
    // its place in the comparison.
    const bool sameInstruction = !instruction.owner_before(other.instruction)
        && !other.instruction.owner_before(instruction) && !instruction.expired();
    return sameInstruction && ignoresOverlay == other.ignoresOverlay && contentSize == other.contentSize
        && contentExtent == other.contentExtent;
}

std::optional<GraphicsImage> SnapshotBackdropCache::backdrop(const Key& wanted, const std::function<GraphicsImage()>& make)
{
    const std::lock_guard lock(mutex);
    if (key && key->sameAs(wanted)) return image;
    key.reset();
    image = {};
    const GraphicsImage made = make();
    const ImageRect extent = made.extent();
    if (extent.isEmpty() || extent.isInfinite()) return std::nullopt;
    const PixelRect pixels = PixelRect::enclosing(extent);
    if (pixels.toImageRect() != extent) return std::nullopt;
    image = GraphicsImage::fromRaster(made.render(pixels));
    key = wanted;
    return image;
}

} // namespace corvane
