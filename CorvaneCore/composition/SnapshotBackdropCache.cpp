/*
 * Keeps one rendered image together with the key and the alpha values it was made for, and hands
 * it out again while both still match. backdrop() does the comparing, making and storing under one
 * lock. Silhouette::of() copies the alpha of a raster and matches() compares a later raster with
 * that copy, both working on rows in parallel.
 */
#include "CorvaneCore/composition/SnapshotBackdropCache.h"

#include <opencv2/core/utility.hpp>

#include <atomic>

namespace corvane {

bool SnapshotBackdropCache::Key::sameAs(const Key& other) const
{
    // Kept weakly, an instruction's control block outlives it: no later instruction can take
    // its place in the comparison.
    const bool sameInstruction = !instruction.owner_before(other.instruction)
        && !other.instruction.owner_before(instruction) && !instruction.expired();
    return sameInstruction && ignoresOverlay == other.ignoresOverlay && contentSize == other.contentSize;
}

SnapshotBackdropCache::Silhouette SnapshotBackdropCache::Silhouette::of(const Raster& pixels)
{
    Silhouette made{pixels.bounds(), std::vector<std::uint8_t>(static_cast<std::size_t>(pixels.bounds().area()))};
    const int width = pixels.width();
    cv::parallel_for_(cv::Range(0, pixels.height()), [&](const cv::Range& rows) {
        for (int r = rows.start; r < rows.end; ++r) {
            const std::uint8_t* row = pixels.row(r);
            std::uint8_t* rowAlpha = made.alpha.data() + static_cast<std::size_t>(r) * width;
            // Alpha is the fourth byte of each four-byte pixel.
            for (int x = 0; x < width; ++x) rowAlpha[x] = row[4 * x + 3];
        }
    });
    return made;
}

bool SnapshotBackdropCache::Silhouette::matches(const Raster& pixels) const
{
    if (pixels.bounds() != bounds) return false;
    // Shared by the parallel row ranges: once one finds a difference, the others stop at their
    // next row.
    std::atomic<bool> same = true;
    const int width = pixels.width();
    cv::parallel_for_(cv::Range(0, pixels.height()), [&](const cv::Range& rows) {
        for (int r = rows.start; r < rows.end && same.load(std::memory_order_relaxed); ++r) {
            const std::uint8_t* row = pixels.row(r);
            const std::uint8_t* kept = alpha.data() + static_cast<std::size_t>(r) * width;
            unsigned differences = 0;
            // Differing bits pile up over the row and are tested once at its end: 255 against 254
            // leaves 1, which later equal pixels cannot clear.
            for (int x = 0; x < width; ++x) differences |= row[4 * x + 3] ^ kept[x];
            if (differences != 0) same = false;
        }
    });
    return same;
}

std::optional<GraphicsImage> SnapshotBackdropCache::backdrop(const Key& wanted, const Raster* shadowed,
                                                             const std::function<GraphicsImage()>& make)
{
    const std::lock_guard lock(mutex);
    // Without shadowed pixels, only an image kept without a silhouette will do, and the reverse.
    const bool sameSilhouette = shadowed ? silhouette && silhouette->matches(*shadowed) : !silhouette;
    if (key && key->sameAs(wanted) && sameSilhouette) return image;
    // Emptied before make() runs, so that a failure on the way leaves no old image to be found
    // under a key.
    key.reset();
    silhouette.reset();
    image = {};
    const GraphicsImage made = make();
    const ImageRect extent = made.extent();
    if (extent.isEmpty() || extent.isInfinite()) return std::nullopt;
    const PixelRect pixels = PixelRect::enclosing(extent);
    // An extent from 0.5 to 10.5 is enclosed by the pixels 0 to 11, which is a different
    // rectangle, so it is refused.
    if (pixels.toImageRect() != extent) return std::nullopt;
    image = GraphicsImage::fromRaster(made.render(pixels));
    // Set after the rendering has succeeded, as a set key marks the image as usable.
    key = wanted;
    if (shadowed) silhouette = Silhouette::of(*shadowed);
    return image;
}

} // namespace corvane
