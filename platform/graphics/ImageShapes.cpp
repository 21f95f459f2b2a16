#include "platform/graphics/GraphicsImage.h"

#include "platform/graphics/ImageNode.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

using NodePtr = std::shared_ptr<const ImageNode>;

// A rectangle with rounded corners, measured by signed distance: negative inside.
class RoundedShape {
public:
    RoundedShape(const ImageRect& rect, double radius)
        : empty_(rect.isEmpty()), centreX_(rect.x + rect.width / 2), centreY_(rect.y + rect.height / 2),
          radius_(empty_ ? 0 : std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, std::min(rect.width, rect.height) / 2)),
          straightX_(rect.width / 2 - radius_), straightY_(rect.height / 2 - radius_)
    {
    }

    // The pixels that the shape covers whole, away from its corners: the rows between the
    // corners, less the pixels along the straight sides.
    PixelRect wholePixelsInside() const
    {
        if (empty_) return {};
        const double margin = 1; // a pixel whose centre lies half a pixel inside is covered whole
        const int left = pixelCoordinate(std::ceil(centreX_ - straightX_ - radius_ + margin));
        const int right = pixelCoordinate(std::floor(centreX_ + straightX_ + radius_ - margin));
        const int bottom = pixelCoordinate(std::ceil(centreY_ - straightY_ + margin));
        const int top = pixelCoordinate(std::floor(centreY_ + straightY_ - margin));
        if (right <= left || top <= bottom) return {};
        return {left, bottom, right - left, top - bottom};
    }

    // The share of the pixel centred at (x, y) that the shape covers, from the distance of its
    // centre to the edge (a one-pixel ramp across the edge).
    double coverage(double x, double y) const
    {
        return empty_ ? 0.0 : std::clamp(0.5 - distance(x, y), 0.0, 1.0);
    }

private:
    double distance(double x, double y) const
    {
        const double qx = std::abs(x - centreX_) - straightX_;
        const double qy = std::abs(y - centreY_) - straightY_;
        const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
        return outside + std::min(std::max(qx, qy), 0.0) - radius_;
    }

    bool empty_;
    double centreX_, centreY_, radius_, straightX_, straightY_;
};

// Mixes a pixel with the fill by the coverage: the pixel where covered, the fill where not.
inline void mix(std::uint8_t* pixel, const Rgba8& fill, double coverage)
{
    const auto weight = static_cast<unsigned>(std::lround(coverage * 255));
    const std::uint8_t outside[4] = {fill.r, fill.g, fill.b, fill.a};
    for (int k = 0; k < 4; ++k)
        pixel[k] = static_cast<std::uint8_t>(multiplyBytes(pixel[k], weight) + multiplyBytes(outside[k], 255u - weight));
}

// The input inside a rounded rectangle and a fill outside it (clear, or a border colour), within
// the pixels centred in the extent. Rows are scanned from both ends up to the first pixel fully
// inside the shape, so only the edges and corners are touched.
class RoundedMaskNode final : public ImageNode {
public:
    RoundedMaskNode(NodePtr input, const ImageRect& shape, double radius, const Rgba8& fill)
        : input_(std::move(input)), extent_(input_->extent()), kept_(pixelsCenteredInside(extent_)),
          shape_(shape, radius), fill_(fill)
    {
    }
    ImageRect extent() const override { return extent_; }
    Raster render(const PixelRect& rect) const override { return renderAround(rect, {}); }
    Raster renderAround(const PixelRect& rect, const PixelRect& hole) const override
    {
        Raster raster = input_->renderAround(rect, hole);
        raster.clearOutside(kept_);
        const PixelRect area = rect.intersected(kept_);
        forEachRowBand(area.height, area.width, [&](int begin, int end) {
            for (int r = begin; r < end; ++r) maskRow(raster, area, area.y + r);
        });
        return raster;
    }
    // Inside the shape the input shows unmasked.
    PixelRect opaquePixels() const override
    {
        return input_->opaquePixels().intersected(shape_.wholePixelsInside()).intersected(kept_);
    }
    // The inside of the shape, where nothing is masked, is drawn by the input itself (a stored
    // raster blends straight from its pixels); only the bands along the edges are rendered,
    // masked and blended, a band of rows at a time, so no full-size copy is ever made.
    void drawOver(Raster& target, const PixelRect& clip) const override
    {
        const PixelRect region = clip.intersected(target.bounds()).intersected(kept_);
        if (region.isEmpty()) return;
        const PixelRect inside = region.intersected(shape_.wholePixelsInside());
        if (inside.isEmpty()) {
            drawMasked(target, region);
            return;
        }
        drawMasked(target, {region.x, region.y, region.width, inside.y - region.y});
        drawMasked(target, {region.x, inside.maxY(), region.width, region.maxY() - inside.maxY()});
        drawMasked(target, {region.x, inside.y, inside.x - region.x, inside.height});
        drawMasked(target, {inside.maxX(), inside.y, region.maxX() - inside.maxX(), inside.height});
        input_->drawOver(target, inside);
    }

private:
    void drawMasked(Raster& target, const PixelRect& area) const
    {
        constexpr int bandRows = 1024;
        for (int y = area.y; y < area.maxY() && area.width > 0; y += bandRows) {
            const PixelRect band{area.x, y, area.width, std::min(bandRows, area.maxY() - y)};
            blendOver(target, render(band), band);
        }
    }

    void maskRow(Raster& raster, const PixelRect& area, int y) const
    {
        std::uint8_t* line = raster.row(y - raster.bounds().y) + 4 * (area.x - raster.bounds().x);
        const double centreY = y + 0.5;
        int left = 0;
        for (; left < area.width; ++left) {
            const double coverage = shape_.coverage(area.x + left + 0.5, centreY);
            if (coverage >= 1) break;
            mix(line + 4 * left, fill_, coverage);
        }
        for (int right = area.width - 1; right > left; --right) {
            const double coverage = shape_.coverage(area.x + right + 0.5, centreY);
            if (coverage >= 1) break;
            mix(line + 4 * right, fill_, coverage);
        }
    }

    NodePtr input_;
    ImageRect extent_;
    PixelRect kept_;
    RoundedShape shape_;
    Rgba8 fill_;
};

} // namespace

GraphicsImage GraphicsImage::clippedToRoundedExtent(double radius) const
{
    if (isEmpty() || isInfinite()) return *this;
    return GraphicsImage(std::make_shared<RoundedMaskNode>(node_, extent(), radius, Rgba8{}));
}

GraphicsImage GraphicsImage::withInnerBorder(const RgbaColor& color, double width, double innerRadius) const
{
    if (isEmpty() || isInfinite() || !(width > 0)) return *this;
    const ImageRect e = extent();
    const ImageRect inner{e.x + width, e.y + width, e.width - 2 * width, e.height - 2 * width};
    return GraphicsImage(std::make_shared<RoundedMaskNode>(node_, inner, innerRadius, Rgba8::premultiplied(color)));
}

} // namespace corvane
