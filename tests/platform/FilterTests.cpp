/*
 * Checks image filters and generators by rendering small pictures and reading single pixels or
 * extents. Images are built from solid colours, rasters, text or rectangles, changed by a filter
 * and turned into pixels only by render(). Expected colours are premultiplied by alpha, and y
 * grows upwards. Several tests render the same image whole and in parts, since a part must not
 * depend on the rectangle asked for. Tolerances of a few levels allow for rounding and for the
 * approximation in wide blurs.
 */
#include "platform/graphics/GraphicsImage.h"

#include "tests/platform/GraphicsTestSupport.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace corvane {
namespace {

TEST(FilterTest, GaussianBlurGrowsTheExtentByThreeSigma)
{
    // The extent grows on each side by three sigma, rounded up to whole pixels: radius 2 adds 6,
    // so 20 becomes 32, and radius 0.5 adds 1.5, rounded to 2, giving 24. Zero and negative radii
    // leave the image as it is.
    const GraphicsImage image = solidImage({0, 0, 20, 20}, kWhite);
    const struct {
        double radius;
        ImageRect extent;
    } cases[] = {
        {2, {-6, -6, 32, 32}},
        {0.5, {-2, -2, 24, 24}},
        {0, {0, 0, 20, 20}},
        {-3, {0, 0, 20, 20}},
    };
    for (const auto& c : cases) EXPECT_EQ(image.gaussianBlurred(c.radius).extent(), c.extent) << c.radius;
}

TEST(FilterTest, GaussianBlurSoftensEdgesSymmetrically)
{
    const GraphicsImage blurred = solidImage({0, 0, 20, 20}, kWhite).gaussianBlurred(2);
    // Without a rectangle render() gives an optional result, which is checked before use; with one
    // it gives the raster directly.
    const auto whole = blurred.render();
    ASSERT_TRUE(whole);
    // The middle is 10 pixels, five sigma, from the nearest edges, so no transparency reaches it.
    EXPECT_EQ(whole->pixel(10, 10), kWhite);
    EXPECT_LE(whole->pixel(-6, 10).a, 2); // the far tail of the kernel
    // Either side of the left edge adds up to one opaque pixel.
    EXPECT_NEAR(whole->pixel(0, 10).a + whole->pixel(-1, 10).a, 255, 2);
    // The sum above would also hold for a blur running the wrong way, so the inner pixel must be
    // the more opaque one.
    EXPECT_GT(whole->pixel(0, 10).a, whole->pixel(-1, 10).a);
    // Same at the top edge: the blur has no preferred direction.
    EXPECT_EQ(whole->pixel(10, 19), whole->pixel(0, 10));
    // A part rendered on its own matches the whole.
    const Raster part = blurred.render(PixelRect{-3, 15, 5, 8});
    for (int x = -3; x < 2; ++x)
        for (int y = 15; y < 23; ++y) EXPECT_EQ(part.pixel(x, y), whole->pixel(x, y)) << x << "," << y;
    // So does the input's own rectangle, blurred without a margin of its own.
    const Raster inner = blurred.render(PixelRect{0, 0, 20, 20});
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) EXPECT_EQ(inner.pixel(x, y), whole->pixel(x, y)) << x << "," << y;
}

// A wide blur runs on a reduced copy scaled back up: it must stay within a few levels of the
// exact Gaussian, drawn whole or over a part of the canvas.
TEST(FilterTest, WideBlurStaysCloseToTheExactOne)
{
    const Raster square = solidImage({0, 0, 120, 80}, kWhite).render().value();
    // The margins are 21, 72 and 180 pixels, so the widest blur reaches further than the square
    // itself is wide.
    for (const double sigma : {7.0, 24.0, 60.0}) {
        const GraphicsImage blurred = GraphicsImage::fromRaster(square).gaussianBlurred(sigma);
        const int margin = static_cast<int>(std::ceil(3 * sigma));
        EXPECT_EQ(blurred.extent(), (ImageRect{-double(margin), -double(margin), 120.0 + 2 * margin, 80.0 + 2 * margin}));
        const PixelRect whole{-margin, -margin, 120 + 2 * margin, 80 + 2 * margin};
        cv::Mat exact;
        // The reference gets the transparent margin first, so that OpenCV has room to spread the
        // square into it.
        cv::copyMakeBorder(square.mat(), exact, margin, margin, margin, margin, cv::BORDER_CONSTANT, cv::Scalar::all(0));
        // An odd kernel reaching three sigma each way, 43 wide for sigma 7, matching the extent
        // checked above.
        const int side = 2 * margin + 1;
        cv::GaussianBlur(exact, exact, cv::Size(side, side), sigma, sigma, cv::BORDER_CONSTANT);
        const Raster rendered = blurred.render(whole);
        // Drawn onto a canvas, band by band, it gives the same pixels.
        const Raster drawn(whole);
        const Raster onCanvas = blurred.compositedOver(GraphicsImage::fromRaster(drawn)).render(whole);
        // Steps of 7 and 5 take a sample over the whole canvas and keep the number of checks
        // small.
        for (int y = 0; y < whole.height; y += 7)
            for (int x = 0; x < whole.width; x += 5)
                EXPECT_EQ(onCanvas.pixel(whole.x + x, whole.y + y), rendered.pixel(whole.x + x, whole.y + y));
        int worst = 0;
        // Compares the alpha byte, the fourth of each pixel, and keeps the largest difference, so
        // a failure reports one number rather than thousands.
        for (int y = 0; y < whole.height; ++y)
            for (int x = 0; x < whole.width; ++x)
                worst = std::max(worst, std::abs(rendered.row(y)[4 * x + 3] - exact.ptr<std::uint8_t>(y)[4 * x + 3]));
        EXPECT_LE(worst, 3) << "sigma " << sigma;
        // A band rendered on its own matches the whole.
        const Raster band = blurred.render(PixelRect{-margin, 10, 60, 7});
        for (int x = -margin; x < -margin + 60; ++x)
            EXPECT_EQ(band.pixel(x, 12), rendered.pixel(x, 12)) << "sigma " << sigma << ", x " << x;
    }
}

// Hostile deviations finish at once and never overflow: the reach of a blur is bounded.
TEST(FilterTest, EnormousBlursStayBounded)
{
    const GraphicsImage square = solidImage({0, 0, 40, 30}, kWhite);
    // Three times 1e9 is already more than a 32-bit int holds, and 1e300 is beyond every integer
    // type, so the reach must be limited before it is converted.
    for (const double sigma : {300.0, 1e9, 1e300}) {
        const GraphicsImage blurred = square.gaussianBlurred(sigma);
        EXPECT_FALSE(blurred.isInfinite()) << sigma;
        // The square with 50 pixels around it on each side, a small area however far the blur
        // reaches.
        const Raster part = blurred.render(PixelRect{-50, -50, 140, 130});
        // A true Gaussian of sigma 300 would leave about 255 * 1200 / (2 * pi * 300 * 300),
        // roughly 0.5, in the middle. The limit of 20 leaves room for a bounded blur that spreads
        // less.
        EXPECT_LE(part.pixel(20, 15).a, sigma > 1000 ? 1 : 20) << sigma; // spread thin over a wide area
    }
}

TEST(FilterTest, BlurOfAConstantColourStaysConstantAndInfinite)
{
    // Averaging equal colours changes nothing, and an image without edges has none to soften, so
    // the result must stay infinite.
    const GraphicsImage blurred = GraphicsImage::constantColor({0, 1, 0, 1}).gaussianBlurred(5);
    EXPECT_TRUE(blurred.isInfinite());
    EXPECT_EQ(blurred.render(PixelRect{100, -40, 2, 2}).pixel(101, -39), kGreen);
}

TEST(FilterTest, ColorMatrix)
{
    // Each row holds the weights of the input's red, green, blue and alpha for one output channel,
    // and the bias is added afterwards. Unset rows keep their channel.
    ColorMatrix halfAlpha;
    halfAlpha.alpha = {0, 0, 0, 0.5};
    ColorMatrix swapRedGreen;
    swapRedGreen.red = {0, 1, 0, 0};
    swapRedGreen.green = {1, 0, 0, 0};
    ColorMatrix opaque;
    opaque.alpha = {0, 0, 0, 0};
    opaque.bias = {0, 0, 0, 1};
    // The matrix works on straight colour: {100, 50, 0, 200} is 0.5 and 0.25 at alpha 200, so
    // halving alpha gives {50, 25, 0, 100}. Likewise {64, 0, 0, 128} is half red, which becomes
    // 128 once opaque.
    const struct {
        const char* name;
        ColorMatrix matrix;
        Rgba8 input;
        Rgba8 expected;
    } cases[] = {
        {"identity", ColorMatrix{}, {100, 50, 0, 200}, {100, 50, 0, 200}},
        {"half alpha", halfAlpha, kRed, {128, 0, 0, 128}},
        {"half alpha keeps the straight colour", halfAlpha, {100, 50, 0, 200}, {50, 25, 0, 100}},
        {"swap", swapRedGreen, {100, 50, 0, 200}, {50, 100, 0, 200}},
        {"bias makes opaque", opaque, {64, 0, 0, 128}, {128, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        const Raster raster = solidImage({0, 0, 1, 1}, c.input).colorMatrixApplied(c.matrix).render(PixelRect{0, 0, 1, 1});
        EXPECT_TRUE(near(raster.pixel(0, 0), c.expected, 1)) << c.name;
    }
    // A constant colour has no bounds, and the filter must keep it that way.
    const GraphicsImage constant = GraphicsImage::constantColor({1, 0, 0, 1}).colorMatrixApplied(halfAlpha);
    EXPECT_TRUE(constant.isInfinite());
    EXPECT_EQ(constant.render(PixelRect{0, 0, 1, 1}).pixel(0, 0), (Rgba8{128, 0, 0, 128}));
}

TEST(FilterTest, ColorControls)
{
    // Grey takes 0.2126 of red, so 255 becomes 54. Brightness 0.2 adds 51 levels. Contrast scales
    // around the middle: at 2, 64 falls to about 1 and 191 rises to 255. Half transparent red
    // gives the same grey times its alpha, 27, and a clear pixel has no alpha to show any
    // brightness.
    const struct {
        const char* name;
        double saturation, brightness, contrast;
        Rgba8 input;
        Rgba8 expected;
    } cases[] = {
        {"defaults", 1, 0, 1, {200, 100, 50, 255}, {200, 100, 50, 255}},
        {"grey", 0, 0, 1, kRed, {54, 54, 54, 255}},
        {"brighter", 1, 0.2, 1, {100, 100, 100, 255}, {151, 151, 151, 255}},
        {"no contrast", 1, 0, 0, {10, 200, 90, 255}, {128, 128, 128, 255}},
        {"more contrast", 1, 0, 2, {64, 191, 128, 255}, {1, 255, 128, 255}},
        {"half transparent keeps its alpha", 0, 0, 1, {128, 0, 0, 128}, {27, 27, 27, 128}},
        {"clear stays clear", 1, 0.5, 1, kClear, kClear},
    };
    for (const auto& c : cases) {
        const Raster raster = solidImage({0, 0, 1, 1}, c.input)
                                  .colorControlsApplied(c.saturation, c.brightness, c.contrast)
                                  .render(PixelRect{0, 0, 1, 1});
        EXPECT_TRUE(near(raster.pixel(0, 0), c.expected, 1)) << c.name;
    }
}

TEST(GeneratorTest, AttributedText)
{
    QFont font("DejaVu Sans");
    // A size in pixels keeps the text independent of the screen's resolution.
    font.setPixelSize(20);
    AttributedText text{"Hello", font, {1, 0, 0, 1}, {}};
    const GraphicsImage plain = GraphicsImage::attributedText(text);
    const ImageRect extent = plain.extent();
    EXPECT_EQ(extent.x, 0);
    EXPECT_EQ(extent.y, 0);
    EXPECT_GT(extent.width, 30);
    EXPECT_GT(extent.height, 15);

    const ImageRect doubled = GraphicsImage::attributedText(text, 2).extent();
    // Glyph sizes and rounding do not double exactly, so two pixels of difference are allowed.
    EXPECT_NEAR(doubled.width, 2 * extent.width, 2);
    EXPECT_NEAR(doubled.height, 2 * extent.height, 2);
    const GraphicsImage padded = GraphicsImage::attributedText(text, 1, 10);
    // A padding of 10 lies on both sides, which adds 20 to each dimension.
    EXPECT_EQ(padded.extent().width, extent.width + 20);
    EXPECT_EQ(padded.extent().height, extent.height + 20);

    // The glyphs are drawn in the colour; the padding stays clear.
    const auto raster = padded.render();
    ASSERT_TRUE(raster);
    bool sawRed = false;
    for (int x = 0; x < raster->width(); ++x)
        for (int y = 0; y < raster->height(); ++y) {
            const Rgba8 p = raster->pixel(x, y);
            // Only a fully covered pixel equals kRed, since the edges of glyphs are blended, so
            // one such pixel anywhere is enough.
            sawRed = sawRed || p == kRed;
            if (x < 10 || y < 10 || x >= raster->width() - 10 || y >= raster->height() - 10) {
                EXPECT_EQ(p, kClear) << x << "," << y;
            }
        }
    EXPECT_TRUE(sawRed);

    // A second line makes the image taller; an empty string makes nothing.
    text.string = "Hello\nWorld";
    // The limit is 1.5 rather than 2 because line spacing need not equal the height of a single
    // line.
    EXPECT_GT(GraphicsImage::attributedText(text).extent().height, 1.5 * extent.height);
    text.string.clear();
    EXPECT_TRUE(GraphicsImage::attributedText(text).isEmpty());
}

TEST(GeneratorTest, RoundedRectangle)
{
    const GraphicsImage square = GraphicsImage::roundedRectangle({10, 20, 40, 30}, {0, 0, 1, 1}, 0);
    EXPECT_EQ(square.extent(), (ImageRect{10, 20, 40, 30}));
    // The rectangle ends before x = 50 and y = 50, so (49, 49) is its last pixel, and with radius
    // 0 even the corners are filled.
    const Raster corners = square.render(PixelRect{10, 20, 40, 30});
    EXPECT_EQ(corners.pixel(10, 20), kBlue);
    EXPECT_EQ(corners.pixel(49, 49), kBlue);

    const auto rounded = GraphicsImage::roundedRectangle({0, 0, 40, 30}, {1, 0, 0, 0.5}, 8).render();
    ASSERT_TRUE(rounded);
    // The centre of pixel (0, 0) is about 10.6 from the arc's centre at (8, 8), outside the radius
    // of 8.
    EXPECT_EQ(rounded->pixel(0, 0), kClear);
    EXPECT_EQ(rounded->pixel(39, 29), kClear);
    EXPECT_EQ(rounded->pixel(20, 15), (Rgba8{128, 0, 0, 128}));
    // Column 20 lies between the rounded corners, so the bottom row is fully covered there. Half
    // transparent red is 128 in both red and alpha once premultiplied.
    EXPECT_EQ(rounded->pixel(20, 0), (Rgba8{128, 0, 0, 128}));

    // A fractional top edge is half covered at the top, not at the bottom.
    const auto fractional = GraphicsImage::roundedRectangle({0, 0, 4, 2.5}, {1, 1, 1, 1}, 0).render();
    ASSERT_TRUE(fractional);
    // The height of 2.5 is rounded out to three rows; rows 0 and 1 are full, and row 2, the top
    // one, is half covered.
    EXPECT_EQ(fractional->bounds(), (PixelRect{0, 0, 4, 3}));
    EXPECT_EQ(fractional->pixel(1, 0).a, 255);
    EXPECT_NEAR(fractional->pixel(1, 2).a, 128, 2);

    // A rectangle without width gives an empty image, even when a corner radius is asked for.
    EXPECT_TRUE(GraphicsImage::roundedRectangle({0, 0, 0, 10}, {1, 1, 1, 1}, 2).isEmpty());
}

} // namespace
} // namespace corvane
