#include "platform/graphics/GraphicsImage.h"

#include "platform/graphics/ImageNode.h"
#include "platform/graphics/TiledWarp.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <optional>
#include <vector>
#include <cmath>

namespace corvane {

namespace {

using NodePtr = std::shared_ptr<const ImageNode>;

// Blurs of a larger standard deviation run on a copy reduced by a whole factor, where the
// deviation is about this, and are scaled back up: a wide blur has no detail to lose, and its
// cost no longer grows with its radius.
constexpr double kReducedSigma = 3;
constexpr double kLargestDirectSigma = 2 * kReducedSigma;
// Reach of a blur beyond which every pixel is as good as clear; it keeps margins in range.
constexpr double kLargestMargin = 1 << 26;
// Rows of full-size pixels a wide blur reads or draws at a time: enough to keep the threads busy,
// few enough that no canvas-sized copy is ever made.
constexpr int kBandRows = 128;
// A blur this wide spreads the pixels of any raster (at most 2^28 of them) below half a level
// everywhere: nothing of it shows.
constexpr double kNegligibleSigma = 1e6;

int blurMargin(double sigma)
{
    return static_cast<int>(std::min(std::ceil(3 * sigma), kLargestMargin));
}

int kernelSide(double sigma) { return 2 * static_cast<int>(std::ceil(3 * sigma)) + 1; }

// Square cells of factor × factor pixels, aligned on multiples of the factor, that cover a region.
struct CellGrid {
    int factor = 1;
    int firstColumn = 0;
    int firstRow = 0;
    int columns = 0;
    int rows = 0;

    static CellGrid covering(const PixelRect& region, int factor)
    {
        const auto down = [factor](int v) { return static_cast<int>(std::floor(double(v) / factor)); };
        const auto up = [factor](int v) { return static_cast<int>(std::ceil(double(v) / factor)); };
        const int firstColumn = down(region.x), firstRow = down(region.y);
        return {factor, firstColumn, firstRow, up(region.maxX()) - firstColumn, up(region.maxY()) - firstRow};
    }
};

// The mean of each cell of the grid's rows firstRow...endRow over the raster (transparent outside
// it), as 8-bit RGBA, into those rows of the cells.
void averageCells(const Raster& raster, const CellGrid& grid, int firstRow, int endRow, cv::Mat& cells)
{
    const double area = double(grid.factor) * grid.factor;
    const PixelRect bounds = raster.bounds();
    cv::parallel_for_(cv::Range(firstRow, endRow), [&](const cv::Range& band) {
        std::vector<double> sums(static_cast<std::size_t>(grid.columns) * 4);
        for (int cellRow = band.start; cellRow < band.end; ++cellRow) {
            std::fill(sums.begin(), sums.end(), 0.0);
            const long long top = static_cast<long long>(grid.firstRow + cellRow) * grid.factor;
            const int first = static_cast<int>(std::max<long long>(top, bounds.y));
            const int end = static_cast<int>(std::min<long long>(top + grid.factor, bounds.maxY()));
            // The raster starts this many pixels into the grid's first column.
            const long long offset = bounds.x - static_cast<long long>(grid.firstColumn) * grid.factor;
            for (int y = first; y < end; ++y) {
                const std::uint8_t* p = raster.row(y - bounds.y);
                for (int x = 0; x < bounds.width; ++x) {
                    const auto cell = static_cast<std::size_t>((offset + x) / grid.factor);
                    for (int k = 0; k < 4; ++k) sums[4 * cell + k] += p[4 * x + k];
                }
            }
            auto* out = cells.ptr<std::uint8_t>(cellRow);
            for (std::size_t i = 0; i < sums.size(); ++i)
                out[i] = static_cast<std::uint8_t>(std::lround(std::min(255.0, sums[i] / area)));
        }
    });
}

// The mean of each cell of the grid over the image, read in bands of rows so that a tall input
// is never rendered whole at once.
cv::Mat averagedCells(const ImageNode& input, const PixelRect& reach, const CellGrid& grid)
{
    cv::Mat cells(grid.rows, grid.columns, CV_8UC4);
    const int bandCells = std::max(1, kBandRows / grid.factor);
    for (int first = 0; first < grid.rows; first += bandCells) {
        const int end = std::min(grid.rows, first + bandCells);
        const long long top = static_cast<long long>(grid.firstRow + first) * grid.factor;
        const long long bottom = static_cast<long long>(grid.firstRow + end) * grid.factor;
        const int y0 = static_cast<int>(std::max<long long>(top, reach.y));
        const int y1 = static_cast<int>(std::min<long long>(bottom, reach.maxY()));
        const Raster band = y1 > y0 ? input.render({reach.x, y0, reach.width, y1 - y0}) : Raster();
        averageCells(band, grid, first, end, cells);
    }
    return cells;
}

class GaussianBlurNode final : public ImageNode {
public:
    GaussianBlurNode(NodePtr input, double sigma) : input_(std::move(input)), sigma_(sigma), margin_(blurMargin(sigma))
    {
    }
    ImageRect extent() const override { return input_->extent().outset(margin_, margin_); }
    Raster render(const PixelRect& rect) const override
    {
        if (sigma_ > kNegligibleSigma) return Raster(rect);
        if (sigma_ > kLargestDirectSigma) return renderReduced(rect);
        Raster result = Raster::uninitialized(rect);
        const int size = kernelSide(sigma_);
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
    // Wide blurs are drawn in bands: the reduced blur is made once for the whole region, and
    // only a band of full-size pixels exists at a time.
    void drawOver(Raster& target, const PixelRect& clip) const override
    {
        if (sigma_ > kNegligibleSigma) return;
        if (sigma_ <= kLargestDirectSigma) {
            ImageNode::drawOver(target, clip);
            return;
        }
        const PixelRect region = coveredRegion(extent(), clip.intersected(target.bounds()));
        if (region.isEmpty()) return;
        const auto reduced = reducedBlur(region);
        if (!reduced) return;
        for (int y = region.y; y < region.maxY(); y += kBandRows) {
            const PixelRect band{region.x, y, region.width, std::min(kBandRows, region.maxY() - y)};
            blendOver(target, scaledUp(*reduced, band), band);
        }
    }

private:
    // The input's pixels within reach of a region, averaged down by a whole factor and blurred
    // there. Only the input's own extent is read, and the reduced copy stays small whatever the
    // deviation.
    struct ReducedBlur {
        cv::Mat cells; // the blurred cells, with `pad` clear cells all round
        CellGrid grid;
        int pad = 0;
    };

    std::optional<ReducedBlur> reducedBlur(const PixelRect& region) const
    {
        const PixelRect reach = region.outset(margin_, margin_).intersected(PixelRect::enclosing(input_->extent()));
        if (reach.isEmpty()) return std::nullopt;
        const int factor = static_cast<int>(std::clamp(sigma_ / kReducedSigma, 2.0, kLargestMargin));
        ReducedBlur reduced;
        reduced.grid = CellGrid::covering(reach, factor);
        const double reducedSigma = sigma_ / factor;
        const int size = kernelSide(reducedSigma);
        reduced.pad = size / 2;
        cv::copyMakeBorder(averagedCells(*input_, reach, reduced.grid), reduced.cells, reduced.pad, reduced.pad,
                           reduced.pad, reduced.pad, cv::BORDER_CONSTANT, cv::Scalar::all(0));
        cv::GaussianBlur(reduced.cells, reduced.cells, cv::Size(size, size), reducedSigma, reducedSigma,
                         cv::BORDER_CONSTANT);
        return reduced;
    }

    // The reduced blur scaled back up bilinearly over the rectangle.
    static Raster scaledUp(const ReducedBlur& reduced, const PixelRect& rect)
    {
        const int factor = reduced.grid.factor;
        // Pixel (x, y) has its centre at cell coordinate (x + 0.5) / factor − 0.5 from the
        // grid's first cell, which sits pad cells into the blurred matrix.
        const double originX = (rect.x + 0.5) / factor - 0.5 - reduced.grid.firstColumn + reduced.pad;
        const double originY = (rect.y + 0.5) / factor - 0.5 - reduced.grid.firstRow + reduced.pad;
        Raster result = Raster::uninitialized(rect);
        cv::Mat target = result.mat();
        warpInto(reduced.cells, target, cv::Matx33d(1.0 / factor, 0, originX, 0, 1.0 / factor, originY, 0, 0, 1));
        return result;
    }

    Raster renderReduced(const PixelRect& rect) const
    {
        const auto reduced = reducedBlur(rect);
        return reduced ? scaledUp(*reduced, rect) : Raster(rect);
    }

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
