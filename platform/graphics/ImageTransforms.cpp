/*
 * Moves, resamples and warps images lazily: the public functions check their arguments and wrap
 * the current node in a new one, and pixels are computed only when that node is rendered or drawn.
 * Rendering works backwards, from the requested output rectangle to the input pixels it needs.
 * Whole-pixel moves copy nothing through a filter, affine and perspective nodes look up a source
 * position for each output pixel, and the Lanczos node resizes its whole input. Arguments that
 * would give a degenerate or oversized result are answered with an empty image before a node is
 * built.
 */
#include "platform/graphics/GraphicsImage.h"

#include "platform/graphics/AreaAverage.h"
#include "platform/graphics/ImageNode.h"
#include "platform/graphics/TiledWarp.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane {

namespace {

using NodePtr = std::shared_ptr<const ImageNode>;

// Row-major order for OpenCV: x' = a * x + c * y + tx and y' = b * x + d * y + ty.
cv::Matx33d affineMatx(const AffineTransform& t)
{
    return {t.a, t.c, t.tx, t.b, t.d, t.ty, 0, 0, 1};
}

// Whole-pixel moves need no resampling.
class TranslateNode final : public ImageNode {
public:
    TranslateNode(NodePtr input, int dx, int dy) : input_(std::move(input)), dx_(dx), dy_(dy) {}
    ImageRect extent() const override
    {
        const ImageRect e = input_->extent();
        return e.isInfinite() ? e : ImageRect{e.x + dx_, e.y + dy_, e.width, e.height};
    }
    Raster render(const PixelRect& rect) const override { return renderAround(rect, {}); }
    Raster renderAround(const PixelRect& rect, const PixelRect& hole) const override
    {
        // The request is shifted back into the input's coordinates, and the hole must shift with
        // it. With dx_ = 10, a rectangle at x = 15 is read from the input at x = 5, then
        // relabelled as 15.
        Raster raster = input_->renderAround({rect.x - dx_, rect.y - dy_, rect.width, rect.height}, moved(hole, -dx_, -dy_));
        raster.moveTo(rect.x, rect.y);
        return raster;
    }
    PixelRect opaquePixels() const override { return moved(input_->opaquePixels(), dx_, dy_); }
    // The target is moved under the input for the time of the draw, so the input's pixels are
    // blended in place without a moved copy.
    void drawOver(Raster& target, const PixelRect& clip) const override
    {
        const PixelRect bounds = target.bounds();
        // The clip below gets the same shift as the target, so both agree in the input's
        // coordinates. The bounds must be put back afterwards, because the target belongs to the
        // caller.
        target.moveTo(bounds.x - dx_, bounds.y - dy_);
        input_->drawOver(target, {clip.x - dx_, clip.y - dy_, clip.width, clip.height});
        target.moveTo(bounds.x, bounds.y);
    }

private:
    static PixelRect moved(const PixelRect& rect, int dx, int dy)
    {
        // An empty rectangle stays the default one rather than becoming an empty rectangle at some
        // offset.
        return rect.isEmpty() ? PixelRect{} : PixelRect{rect.x + dx, rect.y + dy, rect.width, rect.height};
    }

    NodePtr input_;
    int dx_;
    int dy_;
};

// Bilinear resampling through the inverse transform. Pixel centres sit at half units, so a
// raster column i stands for canvas x = origin + i + 0.5.
class AffineNode final : public ImageNode {
public:
    // The two transforms must be inverses of each other: the forward one gives the extent and the
    // shrink factors, the inverse drives the pixel lookup.
    AffineNode(NodePtr input, const AffineTransform& transform, const AffineTransform& inverse, bool highQuality)
        : input_(std::move(input)), transform_(transform), inverse_(inverse), highQuality_(highQuality)
    {
    }
    ImageRect extent() const override { return transform_.mapRect(input_->extent()); }
    Raster render(const PixelRect& rect) const override
    {
        // The two extra pixels on each side give the bilinear filter its neighbours at the edge of
        // the requested area.
        const PixelRect needed = PixelRect::enclosing(inverse_.mapRect(rect.toImageRect())).outset(2, 2);
        const PixelRect sourceRect = needed.intersected(PixelRect::enclosing(input_->extent()));
        if (sourceRect.isEmpty()) return Raster(rect);
        // The warp writes every pixel of the result.
        Raster result = Raster::uninitialized(rect);
        const Raster source = input_->render(sourceRect);

        // Maps an output index to a source index. For a doubling transform with rect.x = 10 and
        // sourceRect.x = 3, column 0 is canvas x 10.5, which the inverse takes to 5.25, and
        // subtracting 3.5 gives source column 1.75.
        AffineTransform toSource = AffineTransform::translation(rect.x + 0.5, rect.y + 0.5)
                                       .then(inverse_)
                                       .then(AffineTransform::translation(-sourceRect.x - 0.5, -sourceRect.y - 0.5));
        cv::Mat sourceMat = source.mat();
        // The length to which a unit step along each source axis is mapped, capped at 1 so that
        // enlargement never takes the averaging path. A pure rotation gives 1 on both axes.
        const double shrinkX = std::min(1.0, std::hypot(transform_.a, transform_.b));
        const double shrinkY = std::min(1.0, std::hypot(transform_.c, transform_.d));
        if (highQuality_ && (shrinkX < 1 || shrinkY < 1)) {
            // Average the source down first; the warp then only resamples at about 1:1.
            const int width = std::max(1, static_cast<int>(std::lround(source.width() * shrinkX)));
            const int height = std::max(1, static_cast<int>(std::lround(source.height() * shrinkY)));
            cv::Mat reduced(height, width, CV_8UC4);
            averageDown(sourceMat, reduced);
            sourceMat = reduced;
            // Indices become pixel-edge coordinates for the scaling and then indices again. At a
            // ratio of 0.25, source index 1.5, the middle of columns 0 to 3, becomes 2 * 0.25 -
            // 0.5 = 0. The ratio uses the rounded sizes, so the reduced raster still spans the
            // source exactly.
            toSource = toSource.then(AffineTransform::translation(0.5, 0.5))
                           .then(AffineTransform::scale(double(width) / source.width(), double(height) / source.height()))
                           .then(AffineTransform::translation(-0.5, -0.5));
        }
        cv::Mat target = result.mat();
        warpInto(sourceMat, target, affineMatx(toSource));
        return result;
    }

private:
    NodePtr input_;
    AffineTransform transform_;
    AffineTransform inverse_;
    bool highQuality_;
};

// Lanczos filters ring: keep colour components within alpha so the pixels stay premultiplied.
void clampToAlpha(Raster& raster)
{
    forEachRowBand(raster.height(), raster.width(), [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            std::uint8_t* p = raster.row(r);
            // Components 0 to 2 are capped by component 3: a colour value of 200 under an alpha of
            // 180 becomes 180.
            for (int i = 0; i < raster.width() * 4; i += 4)
                for (int k = 0; k < 3; ++k) p[i + k] = std::min(p[i + k], p[i + 3]);
        }
    });
}

// Resizes the whole input onto a fixed whole-pixel rectangle. Each render computes the full
// result, even when only a small part is asked for.
class LanczosNode final : public ImageNode {
public:
    LanczosNode(NodePtr input, double scaleX, double scaleY)
        : input_(std::move(input)), sourceRect_(PixelRect::enclosing(input_->extent()))
    {
        // Origin and size are rounded separately, and a size never drops below one pixel: 10
        // pixels at 0.04 round to 0 and are raised to 1.
        const auto scaled = [](double value, double factor) { return static_cast<int>(std::lround(value * factor)); };
        extent_ = {scaled(sourceRect_.x, scaleX), scaled(sourceRect_.y, scaleY),
                   std::max(1, scaled(sourceRect_.width, scaleX)), std::max(1, scaled(sourceRect_.height, scaleY))};
    }
    ImageRect extent() const override { return extent_.toImageRect(); }
    Raster render(const PixelRect& rect) const override
    {
        Raster scaled(extent_);
        // The target already has the size and type that cv::resize would create, so the resize
        // writes straight into the raster's pixels instead of allocating new ones.
        cv::Mat target = scaled.mat();
        withPixels(*input_, sourceRect_, [&](const Raster& source) {
            cv::resize(source.mat(), target, target.size(), 0, 0, cv::INTER_LANCZOS4);
        });
        clampToAlpha(scaled);
        if (rect == extent_) return scaled;
        Raster result(rect);
        result.copyFrom(scaled);
        return result;
    }

private:
    NodePtr input_;
    PixelRect sourceRect_;
    PixelRect extent_;
};

// Stretches the input's extent onto a quadrilateral whose corners come in the order top left, top
// right, bottom right, bottom left.
class PerspectiveNode final : public ImageNode {
public:
    PerspectiveNode(NodePtr input, const std::array<ImagePoint, 4>& corners)
        : input_(std::move(input)), sourceExtent_(input_->extent()), sourceRect_(PixelRect::enclosing(sourceExtent_)),
          corners_(corners), extent_(ImageRect::bounding(corners))
    {
    }
    ImageRect extent() const override { return extent_; }
    Raster render(const PixelRect& rect) const override
    {
        Raster result(rect);
        if (rect.intersected(PixelRect::enclosing(extent_)).isEmpty()) return result;
        // The half pixel turns canvas positions into pixel indices: the left edge of the source
        // rectangle becomes -0.5, the outer edge of column 0.
        const auto fromSource = [&](double x, double y) {
            return cv::Point2f(static_cast<float>(x - sourceRect_.x - 0.5), static_cast<float>(y - sourceRect_.y - 0.5));
        };
        const auto toTarget = [&](const ImagePoint& p) {
            return cv::Point2f(static_cast<float>(p.x - rect.x - 0.5), static_cast<float>(p.y - rect.y - 0.5));
        };
        const ImageRect& e = sourceExtent_;
        // Top left, top right, bottom right, bottom left; top is the larger y.
        const cv::Point2f from[] = {fromSource(e.minX(), e.maxY()), fromSource(e.maxX(), e.maxY()),
                                    fromSource(e.maxX(), e.minY()), fromSource(e.minX(), e.minY())};
        // Each corner must sit at the same index as its counterpart in the source list, or the
        // image comes out turned or mirrored.
        const cv::Point2f to[] = {toTarget(corners_[0]), toTarget(corners_[1]), toTarget(corners_[2]),
                                  toTarget(corners_[3])};
        try {
            const cv::Matx33d homography(cv::getPerspectiveTransform(from, to));
            cv::Mat target = result.mat();
            // The homography leads from source to target, while the warp looks up the source for
            // each target pixel, hence the inverse.
            withPixels(*input_, sourceRect_,
                       [&](const Raster& source) { warpInto(source.mat(), target, homography.inv()); });
        } catch (const cv::Exception&) {
            // A quadrilateral that no homography reaches draws nothing.
            result.fill({});
        }
        return result;
    }

private:
    NodePtr input_;
    ImageRect sourceExtent_;
    PixelRect sourceRect_;
    std::array<ImagePoint, 4> corners_;
    ImageRect extent_;
};

bool isWhole(double value)
{
    // The limit of 2^28 keeps the later cast to int exact and leaves room for adding the offset to
    // coordinates.
    return std::isfinite(value) && value == std::round(value) && std::abs(value) < (1 << 28);
}

// Twice the signed area of the quadrilateral, by the shoelace formula.
double doubledArea(const std::array<ImagePoint, 4>& corners)
{
    // The sign depends on the winding: a unit square listed clockwise from its top left, with y
    // upwards, gives -2. Callers that only want the size take the absolute value.
    double sum = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const ImagePoint& p = corners[i];
        const ImagePoint& q = corners[(i + 1) % corners.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum;
}

} // namespace

GraphicsImage GraphicsImage::translated(double dx, double dy) const
{
    if (isEmpty() || (dx == 0 && dy == 0)) return *this;
    // An endless single colour looks the same after any move, so no node is needed.
    if (node_->uniformColor() && isInfinite()) return *this;
    if (isWhole(dx) && isWhole(dy))
        return GraphicsImage(std::make_shared<TranslateNode>(node_, static_cast<int>(dx), static_cast<int>(dy)));
    return transformed(AffineTransform::translation(dx, dy));
}

GraphicsImage GraphicsImage::transformed(const AffineTransform& transform, bool highQualityDownsample) const
{
    if (isEmpty()) return {};
    // This and translated() call each other but cannot loop: whole offsets end there in a
    // TranslateNode, and only fractional ones are sent here.
    if (transform.a == 1 && transform.b == 0 && transform.c == 0 && transform.d == 1 && isWhole(transform.tx)
        && isWhole(transform.ty))
        return translated(transform.tx, transform.ty);
    if (node_->uniformColor() && isInfinite()) return *this;
    const auto inverse = transform.inverted();
    // A transform that flattens the plane, such as a scale of 0, has no inverse to look pixels up
    // with and gives an empty image.
    if (!inverse) return {};
    return GraphicsImage(std::make_shared<AffineNode>(node_, transform, *inverse, highQualityDownsample));
}

GraphicsImage GraphicsImage::lanczosScaled(double scale, double aspectRatio) const
{
    // The aspect ratio stretches only the width: scale 0.5 with ratio 2 keeps the width and halves
    // the height.
    const double scaleX = scale * aspectRatio;
    if (isEmpty() || !(scaleX > 0) || !(scale > 0) || !std::isfinite(scaleX) || !std::isfinite(scale)) return {};
    // An infinite image has no finite raster to resize, so it takes the affine path.
    if (isInfinite()) return transformed(AffineTransform::scale(scaleX, scale));
    const ImageRect e = extent();
    const double width = e.width * scaleX, height = e.height * scale;
    // These bounds keep the rounding to int in LanczosNode within range.
    const bool inRange = std::abs(e.x * scaleX) < (1 << 28) && std::abs(e.y * scale) < (1 << 28);
    if (!inRange || width * height > double(maximumRasterArea) || width > (1 << 28) || height > (1 << 28)) return {};
    return GraphicsImage(std::make_shared<LanczosNode>(node_, scaleX, scale));
}

GraphicsImage GraphicsImage::perspectiveTransformed(const ImagePoint& topLeft, const ImagePoint& topRight,
                                                    const ImagePoint& bottomRight, const ImagePoint& bottomLeft) const
{
    const std::array<ImagePoint, 4> corners{topLeft, topRight, bottomRight, bottomLeft};
    const double area = doubledArea(corners);
    // Corners on one line enclose no area and draw nothing. A NaN or infinite corner shows up in
    // the sum and is caught by the same test.
    if (isEmpty() || isInfinite() || !std::isfinite(area) || std::abs(area) < 1e-9) return {};
    return GraphicsImage(std::make_shared<PerspectiveNode>(node_, corners));
}

GraphicsImage GraphicsImage::perspectiveRotated(double focalLength, double pitch, double roll, double yaw) const
{
    const ImageRect e = extent();
    // Angles are in radians, and the focal length is measured in 36ths of the image width: 18 on
    // an image 200 wide puts the viewer 100 units away.
    if (isEmpty() || isInfinite() || !(focalLength > 0)) return {};
    // The unturned image fills the frame at the focal distance, so it projects onto itself.
    const double focal = focalLength / 36.0 * e.width;
    const double cx = e.x + e.width / 2, cy = e.y + e.height / 2;
    const double cosYaw = std::cos(yaw), sinYaw = std::sin(yaw);
    const double cosPitch = std::cos(pitch), sinPitch = std::sin(pitch);
    const double cosRoll = std::cos(roll), sinRoll = std::sin(roll);
    std::array<ImagePoint, 4> corners{ImagePoint{e.minX(), e.maxY()}, ImagePoint{e.maxX(), e.maxY()},
                                      ImagePoint{e.maxX(), e.minY()}, ImagePoint{e.minX(), e.minY()}};
    for (ImagePoint& corner : corners) {
        // Yaw about y, then pitch about x, then roll about z (toward the viewer).
        double x = corner.x - cx, y = corner.y - cy, z = 0;
        const double x1 = cosYaw * x + sinYaw * z, z1 = -sinYaw * x + cosYaw * z;
        const double y2 = cosPitch * y - sinPitch * z1, z2 = sinPitch * y + cosPitch * z1;
        x = cosRoll * x1 - sinRoll * y2;
        y = sinRoll * x1 + cosRoll * y2;
        z = z2;
        const double depth = focal - z;
        // A corner level with the viewer or behind it has no projection, so the whole image is
        // dropped.
        if (!(depth > 1e-6)) return {};
        // Perspective divide about the centre. With focal 100 and a yaw of 30 degrees, the corner
        // at x = 100 turns to x = 86.6, z = -50 and lands at 86.6 * 100 / 150 = 57.7, so the far
        // side shrinks.
        corner = {cx + x * focal / depth, cy + y * focal / depth};
    }
    return perspectiveTransformed(corners[0], corners[1], corners[2], corners[3]);
}

} // namespace corvane
