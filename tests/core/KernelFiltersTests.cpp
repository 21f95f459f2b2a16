/*
 * Renders the built-in generators and image filters and compares single pixels with values worked
 * out by hand or by calling the kernel function directly. A filter is set up through its public
 * fields, outputImage gives an image or nothing, and render turns that image into a Raster to
 * sample. Generators need a bounded, non-empty rectangle; the filters need a bounded input image.
 * Sample points sit just inside or outside an edge, so a shift of one pixel shows.
 */
#include "CorvaneCore/imaging/BackgroundGenerators.h"
#include "CorvaneCore/imaging/BuiltInKernels.h"
#include "CorvaneCore/imaging/ImageKernelFilters.h"

#include "tests/platform/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace corvane {
namespace {

// Filters take their colour as fractions, while rendered pixels are compared with 8-bit colours
// such as kGreen.
const RgbaColor kGreenColor{0, 1, 0, 1};

// The rendered pixels of a filter's output, which must exist.
Raster renderOutput(const KernelFilter& filter)
{
    // Uses EXPECT with an early return, because ASSERT works only in functions that return void.
    // On failure the caller gets an empty raster.
    const auto output = filter.outputImage();
    EXPECT_TRUE(output.has_value());
    if (!output) return {};
    auto raster = output->render();
    EXPECT_TRUE(raster.has_value());
    return raster ? *raster : Raster{};
}

// ---- Generators

struct GeneratorCase {
    std::string name;
    std::function<std::optional<GraphicsImage>(const ImageRect&, double)> output;
    // The function that the filter is expected to run for each pixel, called directly here to
    // obtain the expected colour.
    KernelColor (*kernel)(const KernelVector4&, float, const ImagePoint&);
};

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const GeneratorCase& generator, std::ostream* os)
{
    *os << generator.name;
}

class GeneratorTest : public ::testing::TestWithParam<GeneratorCase> {};

TEST_P(GeneratorTest, DrawsExactlyTheRectangleForTheTime)
{
    const GeneratorCase& generator = GetParam();
    // Lies off the origin and has four different numbers, so mixing up position and size or the
    // two axes changes the result.
    const ImageRect extend{10, 20, 30, 40};
    const auto output = generator.output(extend, 1.25);
    ASSERT_TRUE(output.has_value());
    EXPECT_EQ(output->extent(), extend);
    const Raster pixels = output->render(PixelRect{10, 20, 30, 40});
    // The kernel sees the rectangle and the time; every sampled pixel is what it computes there.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 20}, {25, 40}, {39, 59}}) {
        // A pixel is evaluated at its centre, so pixel (10, 20) corresponds to the point (10.5,
        // 20.5). The points include the first pixel and the last one, 10 + 30 - 1 = 39 and 20 + 40
        // - 1 = 59.
        const Rgba8 expected = toRgba8(generator.kernel(KernelVector4::of(extend), 1.25F, {x + 0.5, y + 0.5}));
        EXPECT_EQ(pixels.pixel(x, y), expected) << x << ", " << y;
        EXPECT_EQ(pixels.pixel(x, y).a, 255);
    }
    // Time moves the picture.
    const auto later = generator.output(extend, 3.0);
    ASSERT_TRUE(later.has_value());
    // Compares the whole pictures, since single pixels may happen to match at both times.
    EXPECT_NE(later->render(PixelRect{10, 20, 30, 40}).toQImage(), pixels.toQImage());
}

TEST_P(GeneratorTest, EmptyOrUnboundedRectangleGivesNoImage)
{
    // A width of zero is enough to make the rectangle empty, whatever its height.
    EXPECT_FALSE(GetParam().output(ImageRect{0, 0, 0, 10}, 0).has_value());
    EXPECT_FALSE(GetParam().output(ImageRect::infinite(), 0).has_value());
}

// The last argument turns the case name into part of the test name, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    BuiltInGenerators, GeneratorTest,
    ::testing::Values(GeneratorCase{"ColorsBands",
                                  [](const ImageRect& extend, double time) {
                                      ColorsBands filter;
                                      filter.extend = extend;
                                      filter.time = time;
                                      return filter.outputImage();
                                  },
                                  colorsBandsKernel},
                    GeneratorCase{"SimpleWaves",
                                  [](const ImageRect& extend, double time) {
                                      SimpleWaves filter;
                                      filter.extend = extend;
                                      filter.time = time;
                                      return filter.outputImage();
                                  },
                                  simpleWavesKernel}),
    [](const ::testing::TestParamInfo<GeneratorCase>& param) { return param.param.name; });

TEST(BuiltInGenerators, DefaultsDrawTwoHundredSquareAtTheOrigin)
{
    ColorsBands bands;
    SimpleWaves waves;
    EXPECT_EQ(bands.outputImage()->extent(), (ImageRect{0, 0, 200, 200}));
    EXPECT_EQ(waves.outputImage()->extent(), (ImageRect{0, 0, 200, 200}));
}

TEST(BuiltInGenerators, KernelColoursAtKnownPoints)
{
    const KernelVector4 rect{0, 0, 100, 100};
    // Bands: at the bottom-left corner and time 0 the phase is 0: red full, the others a quarter.
    const KernelColor corner = colorsBandsKernel(rect, 0, {0, 0});
    EXPECT_NEAR(corner.red, 1.0F, 1e-5F);
    EXPECT_NEAR(corner.green, 0.25F, 1e-5F);
    EXPECT_NEAR(corner.blue, 0.25F, 1e-5F);
    // A quarter of a turn of time is a twelfth of the way across.
    const KernelColor moved = colorsBandsKernel(rect, 1.0F, {100.0 / 12, 0});
    // The point 100/12 is about 8.33 units into the width of 100; the red peak that stood in the
    // corner at time 0 has moved there by time 1.
    EXPECT_NEAR(moved.red, 1.0F, 1e-4F);
    // Waves: sky at the top, the front wave at the bottom.
    const KernelColor top = simpleWavesKernel(rect, 0, {50, 99.5});
    // The point is half a unit below the top edge, so red is allowed a wider margin than the other
    // channels.
    EXPECT_NEAR(top.red, 0.5F, 0.01F);
    EXPECT_NEAR(top.blue, 1.0F, 1e-5F);
    const KernelColor bottom = simpleWavesKernel(rect, 0, {50, 0.5});
    EXPECT_NEAR(bottom.red, 0.05F, 1e-5F);
    EXPECT_NEAR(bottom.green, 0.25F, 1e-5F);
    EXPECT_NEAR(bottom.blue, 0.45F, 1e-5F);
}

// ---- Filters over an input image

TEST(ImageKernelFilters, NoInputGivesNoImage)
{
    // The filters share no type here, so each is wrapped in a function that builds it with default
    // fields and asks for its output.
    const std::vector<std::pair<std::string, std::function<std::optional<GraphicsImage>()>>> filters{
        {"blur", [] { return SimpleGaussianBlur().outputImage(); }},
        {"rectangle border", [] { return RectangleBorderFilter().outputImage(); }},
        {"circle border", [] { return CircleBorderFilter().outputImage(); }},
        {"rounded border", [] { return RoundedRectangleBorderFilter().outputImage(); }},
        {"crop circle", [] { return CropCircleFilter().outputImage(); }},
        {"crop rounded", [] { return CropRoundedRectangle().outputImage(); }},
        {"mask", [] { return MaskFilter().outputImage(); }},
    };
    for (const auto& [name, output] : filters) EXPECT_FALSE(output().has_value()) << name;
}

TEST(ImageKernelFilters, UnboundedInputGivesNoImage)
{
    MaskFilter filter;
    // A constant colour has no edges, so there is no finite area for the filter to produce.
    filter.inputImage = GraphicsImage::constantColor({1, 0, 0, 1});
    EXPECT_FALSE(filter.outputImage().has_value());
}

TEST(ImageKernelFilters, RectangleBorderPaintsTheInnerEdge)
{
    RectangleBorderFilter filter;
    // Placed away from the origin to show that the border is measured from the image's own edges.
    filter.inputImage = solidImage({5, 5, 10, 10}, kRed);
    filter.color = kGreenColor;
    filter.width = 2;
    const Raster pixels = renderOutput(filter);
    EXPECT_EQ(pixels.bounds(), (PixelRect{5, 5, 10, 10}));
    struct EdgeSample {
        int x, y;
        Rgba8 expected;
    };
    // With a width of 2 the border covers columns 5, 6, 13 and 14, and the same rows. Column 7 and
    // row 12 are the first ones inside it, so they stay red.
    for (const EdgeSample& s : std::vector<EdgeSample>{{5, 5, kGreen}, {14, 14, kGreen}, {6, 10, kGreen}, {10, 13, kGreen},
                                               {7, 10, kRed}, {10, 12, kRed}, {10, 10, kRed}})
        EXPECT_EQ(pixels.pixel(s.x, s.y), s.expected) << s.x << ", " << s.y;
}

TEST(ImageKernelFilters, TranslucentBorderBlendsOverTheImage)
{
    RectangleBorderFilter filter;
    filter.inputImage = solidImage({0, 0, 4, 4}, kRed);
    filter.color = {0, 1, 0, 0.5};
    const Raster pixels = renderOutput(filter);
    // Half green over opaque red gives 0.5 * 255 = 127.5 in both channels, so either rounding is
    // accepted. Alpha stays full because the image below is opaque.
    EXPECT_TRUE(near(pixels.pixel(0, 2), Rgba8{128, 128, 0, 255}, 1));
    EXPECT_EQ(pixels.pixel(1, 2), kRed);
}

TEST(ImageKernelFilters, CircleBorderRadiusIsHalfTheImageWidth)
{
    CircleBorderFilter filter;
    filter.inputImage = solidImage({0, 0, 300, 100}, kRed);
    filter.color = kGreenColor;
    // Were this used, the circle would end 140 pixels short of the left and right edges, and the
    // two green samples below would be red.
    filter.radius = 10; // not read
    const Raster pixels = renderOutput(filter);
    // The circle of radius 150 about (150, 50) touches the middle of the left and right edges.
    EXPECT_EQ(pixels.pixel(0, 50), kGreen);
    EXPECT_EQ(pixels.pixel(299, 49), kGreen);
    // The centre of this pixel is about 147.5 from the middle, 2.5 inside the circle and already
    // past the border at its default width.
    EXPECT_EQ(pixels.pixel(2, 50), kRed);
    // Corners lie outside the circle and keep the image; so does the middle.
    EXPECT_EQ(pixels.pixel(0, 0), kRed);
    EXPECT_EQ(pixels.pixel(150, 99), kRed);
}

TEST(ImageKernelFilters, RoundedRectangleBorderFollowsTheCorners)
{
    RoundedRectangleBorderFilter filter;
    filter.inputImage = solidImage({0, 0, 20, 20}, kRed);
    filter.color = kGreenColor;
    // The corner arc is centred on (5, 5). Pixel (0, 0) has its centre about 6.36 from there and
    // lies outside; pixel (1, 1) is about 4.95 away, just inside the radius and so within the
    // border.
    filter.cornerRadius = 5;
    const Raster pixels = renderOutput(filter);
    EXPECT_EQ(pixels.pixel(0, 0), kRed);    // cut off by the corner
    EXPECT_EQ(pixels.pixel(0, 10), kGreen); // straight edge
    EXPECT_EQ(pixels.pixel(10, 19), kGreen);
    EXPECT_EQ(pixels.pixel(10, 10), kRed);
    // The diagonal of the corner: the arc passes at 5 − 5/√2 ≈ 1.46 from both edges.
    EXPECT_GT(pixels.pixel(1, 1).g, 100);
}

TEST(ImageKernelFilters, CropCircleKeepsTheDiscAndTakesTheRadiusMagnitude)
{
    const GraphicsImage input = solidImage({0, 0, 20, 20}, kRed);
    CropCircleFilter negative;
    negative.inputImage = input;
    negative.radius = -5;
    // The copy shares the input and differs only in the sign of the radius.
    CropCircleFilter positive = negative;
    positive.radius = 5;
    const Raster pixels = renderOutput(negative);
    // Cropping clears pixels but keeps the size of the image.
    EXPECT_EQ(pixels.bounds(), (PixelRect{0, 0, 20, 20}));
    EXPECT_EQ(pixels.pixel(10, 10), kRed);
    EXPECT_EQ(pixels.pixel(0, 0), kClear);
    EXPECT_EQ(pixels.pixel(4, 10), kClear);     // centre 5.5 from the middle
    EXPECT_GT(pixels.pixel(5, 10).a, 240);      // centre 4.5 from the middle: nearly whole
    const Raster same = renderOutput(positive);
    EXPECT_EQ(same.pixel(5, 10), pixels.pixel(5, 10));
    EXPECT_EQ(same.pixel(14, 10), pixels.pixel(14, 10));

    // With the radius left at its default even the middle is cleared, so a caller has to set one
    // to see anything.
    CropCircleFilter none;
    none.inputImage = input;
    EXPECT_EQ(renderOutput(none).pixel(10, 10), kClear);
}

TEST(ImageKernelFilters, CropRoundedRectangleCutsOnlyTheCorners)
{
    const GraphicsImage input = solidImage({0, 0, 20, 20}, kRed);
    CropRoundedRectangle filter;
    filter.inputImage = input;
    // The sign is ignored here as well; the corners are cut as for 5.
    filter.cornerRadius = -5;
    const Raster pixels = renderOutput(filter);
    EXPECT_EQ(pixels.pixel(0, 0), kClear);
    EXPECT_EQ(pixels.pixel(19, 19), kClear);
    EXPECT_EQ(pixels.pixel(0, 10), kRed);
    EXPECT_EQ(pixels.pixel(10, 0), kRed);

    // Zero means square corners and leaves the image whole, unlike the circle crop with its
    // default radius.
    filter.cornerRadius = 0;
    const Raster square = renderOutput(filter);
    EXPECT_EQ(square.pixel(0, 0), kRed);
    EXPECT_EQ(square.pixel(19, 19), kRed);
}

TEST(ImageKernelFilters, MaskPaintsTheShapeInOneColour)
{
    Raster shape = solidRaster({0, 0, 4, 1}, kClear);
    shape.setPixel(1, 0, kRed);
    // Raster colours are premultiplied by alpha: this is green at half strength and half opacity.
    // The mask takes only the alpha of 128 from it, and the green is dropped.
    shape.setPixel(2, 0, Rgba8{0, 64, 0, 128});
    MaskFilter filter;
    filter.inputImage = GraphicsImage::fromRaster(shape);
    Raster pixels = renderOutput(filter);
    EXPECT_EQ(pixels.pixel(0, 0), kClear);
    EXPECT_EQ(pixels.pixel(1, 0), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(pixels.pixel(2, 0), (Rgba8{0, 0, 0, 128}));

    // The alphas multiply: 255 * 0.5 rounds to 128, and 128 * 0.5 is 64. Blue equals alpha in both
    // results because the colour is premultiplied.
    filter.maskColor = {0, 0, 1, 0.5};
    pixels = renderOutput(filter);
    EXPECT_EQ(pixels.pixel(1, 0), (Rgba8{0, 0, 128, 128}));
    EXPECT_EQ(pixels.pixel(2, 0), (Rgba8{0, 0, 64, 64}));
}

TEST(ImageKernelFilters, BlurSpreadsAPointEvenly)
{
    // An odd size puts the dot at the exact centre, so opposite neighbours can be compared for
    // equality.
    Raster dot = solidRaster({0, 0, 21, 21}, kClear);
    dot.setPixel(10, 10, kWhite);
    SimpleGaussianBlur filter;
    filter.inputImage = GraphicsImage::fromRaster(dot);
    EXPECT_EQ(renderOutput(filter).pixel(10, 10), kWhite); // no blur by default

    filter.blurValue = 1.5;
    const Raster pixels = renderOutput(filter);
    EXPECT_EQ(pixels.bounds(), dot.bounds());
    EXPECT_LT(pixels.pixel(10, 10).a, 255);
    EXPECT_GT(pixels.pixel(11, 10).a, 0);
    EXPECT_EQ(pixels.pixel(9, 10), pixels.pixel(11, 10));
    EXPECT_EQ(pixels.pixel(10, 9), pixels.pixel(10, 11));
    EXPECT_GT(pixels.pixel(10, 10).a, pixels.pixel(12, 10).a);
    // Ten pixels away in both directions, too far for a blur of 1.5 to leave anything in 8 bits.
    EXPECT_EQ(pixels.pixel(0, 0), kClear);

    // A render of a corner reads the input as far as the blur reaches beyond it.
    const Raster corner = filter.outputImage()->render(PixelRect{11, 11, 3, 3});
    for (int y = 11; y < 14; ++y)
        for (int x = 11; x < 14; ++x) EXPECT_EQ(corner.pixel(x, y), pixels.pixel(x, y)) << x << ", " << y;
    // The dot at (10, 10) lies outside the rendered rectangle, so any alpha here can only come
    // from input read beyond it.
    EXPECT_GT(corner.pixel(11, 11).a, 0);
}

} // namespace
} // namespace corvane
