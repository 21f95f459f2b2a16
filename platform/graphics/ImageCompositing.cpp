/*
 * Images are built up as shared, immutable nodes, and pixels appear only when a node is rendered
 * or drawn. The GraphicsImage methods at the end sort out empty operands and wrap the rest in a
 * node, which asks its inputs for the same rectangle and combines their premultiplied RGBA bytes.
 * Drawing clips to the target and the node's extent, then goes through blendOver, or through
 * blendColorOver for an endless uniform colour. A source-over pair draws its background before its
 * foreground, since the foreground blends with what is already there.
 */
#include "platform/graphics/GraphicsImage.h"

#include "platform/graphics/ImageNode.h"

#include <algorithm>
#include <cstring>

namespace corvane {

namespace {

using NodePtr = std::shared_ptr<const ImageNode>;

Raster renderOrClear(const NodePtr& node, const PixelRect& rect)
{
    // A missing node counts as a clear picture, so the caller can blend all its inputs without
    // testing them again.
    return node ? node->render(rect) : Raster(rect);
}

class SourceOverNode final : public ImageNode {
public:
    SourceOverNode(NodePtr foreground, NodePtr background)
        : foreground_(std::move(foreground)), background_(std::move(background))
    {
    }
    ImageRect extent() const override { return foreground_->extent().united(background_->extent()); }
    // The background is not rendered where the foreground covers it with opaque pixels.
    Raster render(const PixelRect& rect) const override { return renderAround(rect, {}); }
    // The hole is an area whose pixels the caller will not use. Only one rectangle can be handed
    // on, so the background gets the larger of the hole and the foreground's opaque area. With
    // 6000 covered pixels and a hole of 2500, the covered area is passed and the hole is rendered
    // needlessly, which costs time but changes no result.
    Raster renderAround(const PixelRect& rect, const PixelRect& hole) const override
    {
        const PixelRect covered = foreground_->opaquePixels().intersected(rect);
        Raster result = background_->renderAround(rect, larger(covered, hole.intersected(rect)));
        foreground_->drawOver(result, rect);
        return result;
    }
    // Anything drawn over an opaque pixel leaves it opaque, so both rectangles qualify. Their
    // union need not be a rectangle, so the larger one stands for both.
    PixelRect opaquePixels() const override { return larger(foreground_->opaquePixels(), background_->opaquePixels()); }
    // Source-over is associative: the background goes onto the target first, then the foreground.
    void drawOver(Raster& target, const PixelRect& clip) const override
    {
        background_->drawOver(target, clip);
        foreground_->drawOver(target, clip);
    }

private:
    static PixelRect larger(const PixelRect& a, const PixelRect& b) { return a.area() >= b.area() ? a : b; }

    NodePtr foreground_;
    NodePtr background_;
};

// Mixes image and background by the mask's alpha alone, whatever the mask's colours. Any of the
// three inputs may be null: without a mask the background shows unchanged, and without an image
// the background fades out where the mask is opaque.
class MaskBlendNode final : public ImageNode {
public:
    MaskBlendNode(NodePtr image, NodePtr background, NodePtr mask)
        : image_(std::move(image)), background_(std::move(background)), mask_(std::move(mask))
    {
    }
    // The mask adds nothing to the extent, because where image and background are both clear no
    // mask value can produce a pixel.
    ImageRect extent() const override
    {
        const ImageRect own = image_ ? image_->extent() : ImageRect{};
        return background_ ? own.united(background_->extent()) : own;
    }
    Raster render(const PixelRect& rect) const override
    {
        Raster result = renderOrClear(background_, rect);
        const Raster image = renderOrClear(image_, rect);
        const Raster mask = renderOrClear(mask_, rect);
        forEachRowBand(rect.height, rect.width, [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                const std::uint8_t* src = image.row(r);
                const std::uint8_t* alpha = mask.row(r);
                std::uint8_t* dst = result.row(r);
                for (int i = 0; i < rect.width * 4; i += 4) {
                    // Mask alpha 51 is a fifth of 255, so a channel of 200 in the image over 100
                    // in the background becomes 40 + 80 = 120. The result raster already holds the
                    // background, which is why dst is both read and written.
                    const unsigned m = alpha[i + 3];
                    for (int k = 0; k < 4; ++k)
                        dst[i + k] = static_cast<std::uint8_t>(multiplyBytes(src[i + k], m)
                                                               + multiplyBytes(dst[i + k], 255u - m));
                }
            }
        });
        return result;
    }

private:
    NodePtr image_;
    NodePtr background_;
    NodePtr mask_;
};

// Rec. 709 luminance weights in 1/256 steps, summing to 256.
constexpr unsigned kLuma256Red = 54, kLuma256Green = 183, kLuma256Blue = 19;

class MaskToAlphaNode final : public ImageNode {
public:
    explicit MaskToAlphaNode(NodePtr input) : input_(std::move(input)) {}
    ImageRect extent() const override { return input_->extent(); }
    Raster render(const PixelRect& rect) const override
    {
        Raster result = input_->render(rect);
        forEachRowBand(rect.height, rect.width, [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                std::uint8_t* p = result.row(r);
                for (int i = 0; i < rect.width * 4; i += 4) {
                    // The 128 rounds to nearest before the shift divides by 256. White gives (256
                    // * 255 + 128) >> 8 = 255 and pure green gives 182. The colours are
                    // premultiplied, so a transparent pixel yields 0 and half-transparent white
                    // yields about half.
                    const unsigned luma = (kLuma256Red * p[i] + kLuma256Green * p[i + 1] + kLuma256Blue * p[i + 2] + 128) >> 8;
                    // Four equal bytes are premultiplied white at that alpha, so the pixel stays
                    // valid for later blending.
                    p[i] = p[i + 1] = p[i + 2] = p[i + 3] = static_cast<std::uint8_t>(luma);
                }
            }
        });
        return result;
    }

private:
    NodePtr input_;
};

// The input's alpha times one premultiplied colour.
class SilhouetteNode final : public ImageNode {
public:
    SilhouetteNode(NodePtr input, const Rgba8& color) : input_(std::move(input)), color_(color) {}
    ImageRect extent() const override { return input_->extent(); }
    Raster render(const PixelRect& rect) const override
    {
        Raster result = input_->render(rect);
        const unsigned color[4] = {color_.r, color_.g, color_.b, color_.a};
        forEachRowBand(rect.height, rect.width, [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                std::uint8_t* p = result.row(r);
                for (int i = 0; i < rect.width * 4; i += 4) {
                    const unsigned alpha = p[i + 3];
                    // Scaling all four channels of a premultiplied colour by the same alpha keeps
                    // it premultiplied. The input's own colours are lost.
                    for (int k = 0; k < 4; ++k) p[i + k] = static_cast<std::uint8_t>(multiplyBytes(color[k], alpha));
                }
            }
        });
        return result;
    }

private:
    NodePtr input_;
    Rgba8 color_;
};

} // namespace

PixelRect coveredRegion(const ImageRect& extent, const PixelRect& clip)
{
    if (extent.isEmpty()) return {};
    return clip.intersected(PixelRect::enclosing(extent));
}

// Pixels outside the region, the target or the source are left alone, so callers may pass a region
// larger than either raster.
void blendOver(Raster& target, const Raster& source, const PixelRect& region)
{
    const PixelRect area = region.intersected(target.bounds()).intersected(source.bounds());
    if (area.isEmpty()) return;
    // Each raster's rows begin at its own bounds, so the same pixel has different offsets in the
    // two. With a target starting at x = 10, a source at x = -5 and an area at x = 10, the byte
    // offsets are 0 and 60.
    const auto targetColumn = static_cast<std::size_t>(area.x - target.bounds().x) * 4;
    const auto sourceColumn = static_cast<std::size_t>(area.x - source.bounds().x) * 4;
    const int targetRow = area.y - target.bounds().y, sourceRow = area.y - source.bounds().y;
    forEachRowBand(area.height, area.width, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            const std::uint8_t* src = source.row(sourceRow + r) + sourceColumn;
            std::uint8_t* dst = target.row(targetRow + r) + targetColumn;
            for (int i = 0; i < area.width * 4; i += 4) {
                const unsigned alpha = src[i + 3];
                // An opaque source pixel replaces the target without reading it, so whatever the
                // target held there does not matter.
                if (alpha == 255) {
                    std::memcpy(dst + i, src + i, 4);
                } else if (alpha != 0 || (src[i] | src[i + 1] | src[i + 2]) != 0) {
                    const unsigned keep = 255u - alpha;
                    for (int k = 0; k < 4; ++k)
                        dst[i + k] = static_cast<std::uint8_t>(std::min(255u, src[i + k] + multiplyBytes(dst[i + k], keep)));
                }
            }
        }
    });
}

void blendColorOver(Raster& target, const Rgba8& color, const PixelRect& region)
{
    const PixelRect area = region.intersected(target.bounds());
    // A colour of four zero bytes would leave each pixel as it was, so the loop is not entered.
    if (area.isEmpty() || color == Rgba8{}) return;
    const std::uint8_t src[4] = {color.r, color.g, color.b, color.a};
    const unsigned keep = 255u - color.a;
    const auto column = static_cast<std::size_t>(area.x - target.bounds().x) * 4;
    const int firstRow = area.y - target.bounds().y;
    forEachRowBand(area.height, area.width, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            std::uint8_t* dst = target.row(firstRow + r) + column;
            for (int i = 0; i < area.width * 4; i += 4) {
                if (keep == 0) {
                    std::memcpy(dst + i, src, 4);
                    continue;
                }
                for (int k = 0; k < 4; ++k)
                    dst[i + k] = static_cast<std::uint8_t>(std::min(255u, src[k] + multiplyBytes(dst[i + k], keep)));
            }
        }
    });
}

// The general way to draw a node: render just the part that lands on the target, then blend it.
// Nodes with a cheaper route override it.
void ImageNode::drawOver(Raster& target, const PixelRect& clip) const
{
    const ImageRect own = extent();
    const PixelRect region = coveredRegion(own, clip.intersected(target.bounds()));
    if (region.isEmpty()) return;
    // A uniform colour needs no temporary raster, but only an infinite extent takes this path. A
    // finite one is rendered, so the node itself decides the pixels along its edges.
    if (const auto color = uniformColor(); color && own.isInfinite()) {
        blendColorOver(target, *color, region);
        return;
    }
    blendOver(target, render(region), region);
}

GraphicsImage GraphicsImage::compositedOver(const GraphicsImage& background) const
{
    // SourceOverNode uses both of its pointers unchecked, so empty images must be turned away
    // here.
    if (isEmpty()) return background;
    if (background.isEmpty()) return *this;
    return GraphicsImage(std::make_shared<SourceOverNode>(node_, background.node_));
}

GraphicsImage GraphicsImage::blended(const GraphicsImage& background, const GraphicsImage& mask) const
{
    if (isEmpty() && background.isEmpty()) return {};
    // Empty operands become null, which MaskBlendNode reads as clear. An empty mask therefore
    // yields the background, not the image.
    return GraphicsImage(std::make_shared<MaskBlendNode>(isEmpty() ? nullptr : node_,
                                                         background.isEmpty() ? nullptr : background.node_,
                                                         mask.isEmpty() ? nullptr : mask.node_));
}

GraphicsImage GraphicsImage::silhouette(const RgbaColor& color) const
{
    if (isEmpty()) return {};
    // The colour is premultiplied once here, so the pixel loop only has to scale it.
    return GraphicsImage(std::make_shared<SilhouetteNode>(node_, Rgba8::premultiplied(color)));
}

// blended() looks at nothing but the mask's alpha, so a mask drawn in light and dark has to pass
// through here first; otherwise opaque black would count as full cover.
GraphicsImage GraphicsImage::maskToAlpha() const
{
    if (isEmpty()) return {};
    return GraphicsImage(std::make_shared<MaskToAlphaNode>(node_));
}

} // namespace corvane
