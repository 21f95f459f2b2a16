/*
 * Turns an instruction's snapshot look into a decorated movie frame, choosing the cheapest way
 * that suits the look. image() adapts the look to the frame's time, lays the engine out for the
 * content size and first tries coveringContent(), for a frame that fills the canvas. Failing that,
 * a backdrop that does not change between frames comes from the cache and the content is drawn
 * over it. Wherever a shortcut does not apply, the engine renders the whole picture. The helpers
 * in snapshotlayer decide which way is open.
 */
#include "CorvaneCore/composition/SnapshotCompositionLayer.h"

#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "CorvaneCore/snapshot/SnapshotEngine.h"
#include "platform/media/TimeRange.h"

#include <opencv2/core/utility.hpp>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace corvane {

namespace snapshotlayer {

std::vector<AnnotationAttributes> annotationsShown(const std::vector<AnnotationAttributes>& annotations,
                                                   const RationalTime& time)
{
    std::vector<AnnotationAttributes> shown;
    for (const AnnotationAttributes& annotation : annotations) {
        // An invalid start or duration makes an invalid range, which holds no time.
        const TimeRange range{annotation.start.cmTime(), annotation.duration.cmTime()};
        // The end is not part of the range: an annotation of 3 seconds starting at 2 shows at 2
        // and is gone at 5.
        if (range.contains(time)) shown.push_back(annotation);
    }
    return shown;
}

SnapshotAttributes movieFrameAttributes(const SnapshotAttributes& attributes, const RationalTime& time,
                                        bool applyEffects, bool ingoreOverlay)
{
    // A copy, because the instruction's attributes are const and serve other frames with other
    // times.
    SnapshotAttributes result = attributes;
    result.drawIntermediate = false;
    result.drawOverlay = attributes.drawOverlay && !ingoreOverlay;
    result.backgroundColor = Color(RgbaColor{0, 0, 0, 1});
    result.backgroundAttributes.dynamicAttributes.time = MediaTime{static_cast<double>(time.value), time.timeScale};
    if (!applyEffects) result.imageAttributes.imageEffectsAttributes = ImageEffectsAttributes{};
    AnnotationsAttributes& annotations = result.annotationsAttributes;
    if (annotations.hasAnnotations) annotations.annotations = annotationsShown(annotations.annotations, time);
    annotations.redactionAttributes.hideEmail = false;
    return result;
}

bool hasStaticBackdrop(const SnapshotAttributes& attributes)
{
    // The type counts only while the background is drawn; a dynamic one that is switched off does
    // not prevent caching.
    const bool dynamicBackground = attributes.drawBackground
        && attributes.backgroundAttributes.type == BackgroundAttributes::BackgroundType::dynamic;
    const bool shadowInOverlay = attributes.imageAttributes.drawShadow && attributes.hasOverlay();
    return !dynamicBackground && !shadowInOverlay;
}

bool isOpaque(const Raster& raster)
{
    std::atomic<bool> opaque = true;
    cv::parallel_for_(cv::Range(0, raster.height()), [&](const cv::Range& rows) {
        for (int r = rows.start; r < rows.end && opaque.load(std::memory_order_relaxed); ++r) {
            // Two pixels at a time: their alpha bytes are the top bytes of each half.
            const std::uint8_t* row = raster.row(r);
            // Starts with all bits set; each pixel can only clear some. One alpha of 254 clears
            // the lowest bit of its byte, and no later 255 brings it back.
            std::uint64_t all = ~std::uint64_t{0};
            int x = 0;
            for (; x + 2 <= raster.width(); x += 2) {
                std::uint64_t pair;
                std::memcpy(&pair, row + 4 * x, 8);
                all &= pair;
            }
            // The last pixel of an odd width: its alpha goes to the top byte and the other bytes
            // are all ones, so nothing else is affected. Reading a pair here would run past the
            // row.
            if (x < raster.width()) all &= std::uint64_t{row[4 * x + 3]} << 56 | 0x00FFFFFFFFFFFFFF;
            constexpr std::uint64_t alphas = 0xFF000000FF000000;
            if ((all & alphas) != alphas) opaque = false;
        }
    });
    return opaque;
}

std::optional<Raster> renderedPixels(const GraphicsImage& image)
{
    const ImageRect extent = image.extent();
    if (extent.isEmpty() || extent.isInfinite()) return std::nullopt;
    const PixelRect pixels = PixelRect::enclosing(extent);
    // Enclosing whole pixels would widen a fractional extent, and the raster would then no longer
    // stand for the same image.
    if (pixels.toImageRect() != extent) return std::nullopt;
    return image.render(pixels);
}

} // namespace snapshotlayer

SnapshotCompositionLayer::SnapshotCompositionLayer(std::shared_ptr<const CompositionRequest> frameRequest,
                                                   bool ignoresOverlay, std::optional<wren::Size> size,
                                                   std::optional<GraphicsImage> frame, SnapshotBackdropCache* cache)
    : request(std::move(frameRequest)), ingoreOverlay(ignoresOverlay), imposedSize(size), inputImage(std::move(frame)),
      backdropCache(cache)
{
}

GraphicsImage SnapshotCompositionLayer::image() const
{
    const CorvaneVideoCompositionInstruction* payload =
        request ? CorvaneVideoCompositionInstruction::of(request->instruction()) : nullptr;
    if (!payload || !payload->snapshotAttributes || !inputImage) return {};

    SnapshotEngine engine(snapshotlayer::movieFrameAttributes(*payload->snapshotAttributes, request->compositionTime(),
                                                              payload->applyEffects, ingoreOverlay));
    const ImageRect extent = inputImage->extent();
    const wren::Size size = imposedSize.value_or(wren::Size{extent.width, extent.height});
    // Comes before the layout is asked for below, since the layout depends on this size.
    engine.prepare(size);
    // A refused canvas is logged once, by the whole render.
    if (!backdropCache || !engine.layout()->fitsCanvasLimit()) return engine.render(*inputImage);
    // Tried before the test for a static backdrop, so a covering frame takes this way under a
    // dynamic background too.
    if (auto covering = coveringContent(engine)) return std::move(*covering);
    if (!snapshotlayer::hasStaticBackdrop(engine.snapshotAttributes())) return engine.render(*inputImage);

    // The overlay flag and the size are part of the key because both change what the engine draws
    // for the same instruction. The time is left out: a dynamic background, which follows it, has
    // already been turned away.
    const SnapshotBackdropCache::Key key{request->instruction().payload, ingoreOverlay, size};
    // Captures by reference, which holds because the cache calls it, if at all, before backdrop()
    // returns.
    const auto makeBackdrop = [&] { return engine.backdrop(*inputImage); };
    if (!engine.snapshotAttributes().imageAttributes.drawShadow) {
        // Without a shadow the content's alpha does not matter, so the frame's pixels need not be
        // made for a comparison.
        const auto backdrop = backdropCache->backdrop(key, nullptr, makeBackdrop);
        if (!backdrop) return engine.render(*inputImage);
        return engine.renderPlaced(engine.placedContent(*inputImage), *backdrop);
    }
    // The shadow follows the alpha of the content's pixels, the same in every frame of most
    // movies. The pixels, made here to tell, are drawn in the frame.
    auto pixels = snapshotlayer::renderedPixels(*inputImage);
    // An extent that is infinite, empty or not of whole pixels gives no alpha to compare, so the
    // cache is passed by.
    if (!pixels) return engine.render(*inputImage);
    const auto backdrop = backdropCache->backdrop(key, &*pixels, makeBackdrop);
    // The pixels are moved away only after the cache has compared or copied their alpha. From here
    // on the raster replaces the input image, so the frame is not rendered a second time.
    const GraphicsImage content = GraphicsImage::fromRaster(std::move(*pixels));
    if (!backdrop) return engine.render(content);
    return engine.renderPlaced(engine.placedContent(content), *backdrop);
}

std::optional<GraphicsImage> SnapshotCompositionLayer::coveringContent(SnapshotEngine& engine) const
{
    // A frame zoomed in beyond the canvas hides all that lies under it. Its pixels over the
    // canvas are made here to tell, and drawn in the frame either way.
    const ImageRect canvas = engine.canvas();
    const GraphicsImage placed = engine.placedContent(*inputImage);
    // On a canvas of 1920 × 1080 at the origin, a frame of 1940 × 1100 placed at (-10, -10) covers
    // it. One whose left edge is at 1 leaves a column free and is refused.
    if (canvas.isEmpty() || placed.extent().intersected(canvas) != canvas) return std::nullopt;
    // Cropped first, so that transparent parts beyond the canvas, such as cut-off corners, do not
    // count against the frame.
    auto pixels = snapshotlayer::renderedPixels(placed.cropped(canvas));
    if (!pixels) return std::nullopt;
    // When a single pixel lets something through, the backdrop is made for this frame alone and
    // not put in the cache.
    const bool opaque = snapshotlayer::isOpaque(*pixels);
    return engine.renderPlaced(GraphicsImage::fromRaster(std::move(*pixels)),
                               opaque ? GraphicsImage() : engine.backdrop(*inputImage));
}

} // namespace corvane
