#include "platform/graphics/GraphicsImage.h"

#include "platform/graphics/ImageNode.h"

#include <algorithm>

namespace corvane {

namespace {

using NodePtr = std::shared_ptr<const ImageNode>;

Raster renderOrClear(const NodePtr& node, const PixelRect& rect)
{
    return node ? node->render(rect) : Raster(rect);
}

class SourceOverNode final : public ImageNode {
public:
    SourceOverNode(NodePtr foreground, NodePtr background)
        : foreground_(std::move(foreground)), background_(std::move(background))
    {
    }
    ImageRect extent() const override { return foreground_->extent().united(background_->extent()); }
    Raster render(const PixelRect& rect) const override
    {
        Raster result = background_->render(rect);
        const Raster top = foreground_->render(rect);
        forEachRowBand(rect.height, rect.width, [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                const std::uint8_t* src = top.row(r);
                std::uint8_t* dst = result.row(r);
                for (int i = 0; i < rect.width * 4; i += 4) {
                    const unsigned keep = 255u - src[i + 3];
                    for (int k = 0; k < 4; ++k)
                        dst[i + k] = static_cast<std::uint8_t>(std::min(255u, src[i + k] + multiplyBytes(dst[i + k], keep)));
                }
            }
        });
        return result;
    }

private:
    NodePtr foreground_;
    NodePtr background_;
};

class MaskBlendNode final : public ImageNode {
public:
    MaskBlendNode(NodePtr image, NodePtr background, NodePtr mask)
        : image_(std::move(image)), background_(std::move(background)), mask_(std::move(mask))
    {
    }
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
constexpr unsigned kLumaRed = 54, kLumaGreen = 183, kLumaBlue = 19;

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
                    const unsigned luma = (kLumaRed * p[i] + kLumaGreen * p[i + 1] + kLumaBlue * p[i + 2] + 128) >> 8;
                    p[i] = p[i + 1] = p[i + 2] = p[i + 3] = static_cast<std::uint8_t>(luma);
                }
            }
        });
        return result;
    }

private:
    NodePtr input_;
};

} // namespace

GraphicsImage GraphicsImage::compositedOver(const GraphicsImage& background) const
{
    if (isEmpty()) return background;
    if (background.isEmpty()) return *this;
    return GraphicsImage(std::make_shared<SourceOverNode>(node_, background.node_));
}

GraphicsImage GraphicsImage::blended(const GraphicsImage& background, const GraphicsImage& mask) const
{
    if (isEmpty() && background.isEmpty()) return {};
    return GraphicsImage(std::make_shared<MaskBlendNode>(isEmpty() ? nullptr : node_,
                                                         background.isEmpty() ? nullptr : background.node_,
                                                         mask.isEmpty() ? nullptr : mask.node_));
}

GraphicsImage GraphicsImage::maskToAlpha() const
{
    if (isEmpty()) return {};
    return GraphicsImage(std::make_shared<MaskToAlphaNode>(node_));
}

} // namespace corvane
