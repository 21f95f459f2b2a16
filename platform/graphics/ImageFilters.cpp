#include "platform/graphics/GraphicsImage.h"

#include "platform/graphics/ImageNode.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

using NodePtr = std::shared_ptr<const ImageNode>;

class GaussianBlurNode final : public ImageNode {
public:
    GaussianBlurNode(NodePtr input, double sigma)
        : input_(std::move(input)), sigma_(sigma), margin_(static_cast<int>(std::ceil(3 * sigma)))
    {
    }
    ImageRect extent() const override { return input_->extent().outset(margin_, margin_); }
    Raster render(const PixelRect& rect) const override
    {
        Raster result(rect);
        const int size = 2 * margin_ + 1;
        const ImageRect inputExtent = input_->extent();
        const PixelRect inputPixels = PixelRect::enclosing(inputExtent);
        if (!inputExtent.isInfinite() && rect.intersected(inputPixels) == inputPixels) {
            // Every input pixel lies inside the rectangle, so the transparency around it is
            // exactly OpenCV's constant border: blur straight into the result, with no margin
            // and no copies (a stored raster of the rectangle is read in place).
            withPixels(*input_, rect, [&](const Raster& source) {
                cv::Mat target = result.mat();
                cv::GaussianBlur(source.mat(), target, cv::Size(size, size), sigma_, sigma_, cv::BORDER_CONSTANT);
            });
            return result;
        }
        // The source is rendered with a margin so that the kernel reads real neighbours (or the
        // transparency outside the input) at the edges of the rectangle.
        const Raster source = input_->render(rect.outset(margin_, margin_));
        // Blurring the whole padded raster keeps OpenCV on its fast, threaded path, which a
        // region of a larger matrix does not take.
        cv::Mat blurred;
        cv::GaussianBlur(source.mat(), blurred, cv::Size(size, size), sigma_, sigma_, cv::BORDER_CONSTANT);
        blurred(cv::Rect(margin_, margin_, rect.width, rect.height)).copyTo(result.mat());
        return result;
    }

private:
    NodePtr input_;
    double sigma_;
    int margin_;
};

struct StraightColor {
    double red, green, blue, alpha;
};

double row(const std::array<double, 4>& weights, double bias, const StraightColor& c)
{
    return std::clamp(weights[0] * c.red + weights[1] * c.green + weights[2] * c.blue + weights[3] * c.alpha + bias,
                      0.0, 1.0);
}

StraightColor applied(const ColorMatrix& m, const StraightColor& c)
{
    return {row(m.red, m.bias[0], c), row(m.green, m.bias[1], c), row(m.blue, m.bias[2], c),
            row(m.alpha, m.bias[3], c)};
}

class ColorMatrixNode final : public ImageNode {
public:
    ColorMatrixNode(NodePtr input, const ColorMatrix& matrix) : input_(std::move(input)), matrix_(matrix) {}
    ImageRect extent() const override { return input_->extent(); }
    Raster render(const PixelRect& rect) const override
    {
        Raster result = input_->render(rect);
        forEachRowBand(rect.height, rect.width, [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                std::uint8_t* p = result.row(r);
                for (int i = 0; i < rect.width * 4; i += 4) {
                    const double alpha = p[i + 3] / 255.0;
                    const double unpremultiply = p[i + 3] ? 1.0 / p[i + 3] : 0.0;
                    const StraightColor out = applied(
                        matrix_, {p[i] * unpremultiply, p[i + 1] * unpremultiply, p[i + 2] * unpremultiply, alpha});
                    const Rgba8 pixel = Rgba8::premultiplied({out.red, out.green, out.blue, out.alpha});
                    p[i] = pixel.r;
                    p[i + 1] = pixel.g;
                    p[i + 2] = pixel.b;
                    p[i + 3] = pixel.a;
                }
            }
        });
        return result;
    }

private:
    NodePtr input_;
    ColorMatrix matrix_;
};

// Rec. 709 luminance weights, for desaturation.
constexpr double kLumaRed = 0.2126, kLumaGreen = 0.7152, kLumaBlue = 0.0722;

} // namespace

GraphicsImage GraphicsImage::gaussianBlurred(double radius) const
{
    if (isEmpty() || !(radius > 0) || !std::isfinite(radius)) return *this;
    if (node_->uniformColor() && isInfinite()) return *this;
    return GraphicsImage(std::make_shared<GaussianBlurNode>(node_, radius));
}

GraphicsImage GraphicsImage::colorMatrixApplied(const ColorMatrix& matrix) const
{
    if (isEmpty()) return {};
    if (const auto color = node_->uniformColor(); color && isInfinite()) {
        const double unpremultiply = color->a ? 1.0 / color->a : 0.0;
        const StraightColor out = applied(matrix, {color->r * unpremultiply, color->g * unpremultiply,
                                                   color->b * unpremultiply, color->a / 255.0});
        return constantColor({out.red, out.green, out.blue, out.alpha});
    }
    return GraphicsImage(std::make_shared<ColorMatrixNode>(node_, matrix));
}

GraphicsImage GraphicsImage::colorControlsApplied(double saturation, double brightness, double contrast) const
{
    // All three steps are affine in the colour, so they fold into one colour matrix.
    const double grey = 1 - saturation;
    const auto channel = [&](int index) {
        std::array<double, 4> weights{grey * kLumaRed, grey * kLumaGreen, grey * kLumaBlue, 0};
        weights[static_cast<std::size_t>(index)] += saturation;
        for (double& w : weights) w *= contrast;
        return weights;
    };
    ColorMatrix matrix;
    matrix.red = channel(0);
    matrix.green = channel(1);
    matrix.blue = channel(2);
    const double offset = contrast * (brightness - 0.5) + 0.5;
    matrix.bias = {offset, offset, offset, 0};
    return colorMatrixApplied(matrix);
}

} // namespace corvane
