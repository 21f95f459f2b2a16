/*
 * Checks how gradient generators turn stops, colours and geometry into kernel arguments, and those
 * into pixels. kernelArguments() packs the stops into a table of fixed size and adds the matrix or
 * length for the shape; outputImage() gives an image that is then rendered and sampled. Both give
 * nothing if stops and colours differ in number. The numeric tests check the table, length, matrix
 * and colour lookup separately, so a wrong pixel in the later tests can be traced to one of them.
 */
#include "CorvaneCore/imaging/GradientGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <numbers>

namespace corvane {
namespace {

constexpr double pi = std::numbers::pi;
constexpr RgbaColor kGradientRed{1, 0, 0, 1};
constexpr RgbaColor kGreen{0, 1, 0, 1};
constexpr RgbaColor kGradientBlue{0, 0, 1, 1};

// The grey of the pixel, checking that the gradient is opaque and grey there.
int greyAt(const GraphicsImage& image, int x, int y)
{
    // Only one pixel is rendered, but it is still read at (x, y), since pixel() takes the image's
    // coordinates and not an index into the small raster.
    const Rgba8 pixel = image.render(PixelRect{x, y, 1, 1}).pixel(x, y);
    EXPECT_EQ(pixel.a, 255) << "at " << x << ", " << y;
    EXPECT_EQ(pixel.r, pixel.g) << "at " << x << ", " << y;
    EXPECT_EQ(pixel.g, pixel.b) << "at " << x << ", " << y;
    return pixel.r;
}

TEST(GradientGenerators, DefaultLinearGradientHandsTheKernelTwoStopsTheIdentityAndTheFullWidth)
{
    const LinearGradientGenerator generator;
    const auto arguments = generator.kernelArguments();
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(arguments->extent, (KernelRect{0, 0, 200, 200}));
    EXPECT_EQ(arguments->angle, 0.0f);
    EXPECT_EQ(arguments->recordCount, 2.0f);
    EXPECT_EQ(arguments->stopTable.recordCount, 2.0f);
    GradientStopTable expected;
    // A record is five floats: the location, then red, green, blue and alpha. These two are opaque
    // white at 0 and opaque black at 1.
    const float firstRecords[] = {0, 1, 1, 1, 1, 1, 0, 0, 0, 1};
    std::copy(std::begin(firstRecords), std::end(firstRecords), expected.records.begin());
    EXPECT_EQ(arguments->stopTable.records, expected.records); // the other 360 bytes are zero
    EXPECT_EQ(arguments->matrix, (GradientMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(arguments->gradientLength, 200.0f);

    const auto image = generator.outputImage();
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->extent(), (ImageRect{0, 0, 200, 200}));
}

TEST(GradientGenerators, TheImageHasExactlyTheExtentEvenOffWholePixels)
{
    RadialGradientGenerator generator;
    // Rounding outward to whole pixels would give a width of 11 from x 0; the extent must stay as
    // it was set.
    generator.extent = {0.5, -3, 10.25, 7};
    const auto image = generator.outputImage();
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->extent(), (ImageRect{0.5, -3, 10.25, 7}));
}

TEST(GradientGenerators, StopsAndColoursOfDifferentCountsGiveNoImage)
{
    LinearGradientGenerator linear;
    RadialGradientGenerator radial;
    ConicGradientGenerator conic;
    for (GradientGenerator* generator : std::initializer_list<GradientGenerator*>{&linear, &radial, &conic}) {
        // Only the stops change. The default colours remain two, so the counts are 3 and 2.
        generator->stops = {0, 0.5, 1};
        EXPECT_FALSE(generator->outputImage().has_value());
    }
    EXPECT_FALSE(linear.kernelArguments().has_value());
    EXPECT_FALSE(radial.kernelArguments().has_value());
    EXPECT_FALSE(conic.kernelArguments().has_value());
}

TEST(GradientGenerators, TheTableKeepsTheFirstTwentyPairsInTheirOrder)
{
    std::vector<double> stops;
    std::vector<RgbaColor> colors;
    for (int i = 0; i < 25; ++i) {
        stops.push_back(1.0 - i / 24.0); // descending: the table must not sort them
        colors.push_back({i / 100.0, 0.5, 0.25, 1});
    }
    // The table has room for 20 records, so the last five of the 25 pairs are dropped and the
    // count says 20. Record n starts at float 5n: records[5] is the second location, and the last
    // record starts at 95 with location 1 − 19/24 and red 0.19.
    const auto table = gradientStopTable(stops, colors);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->recordCount, 20.0f);
    EXPECT_EQ(table->records[0], 1.0f);
    EXPECT_EQ(table->records[5], static_cast<float>(1.0 - 1 / 24.0));
    const float* last = table->records.data() + 19 * 5;
    EXPECT_EQ(last[0], static_cast<float>(1.0 - 19 / 24.0));
    EXPECT_EQ(last[1], 0.19f);
    EXPECT_EQ(last[2], 0.5f);
    EXPECT_EQ(last[3], 0.25f);
    EXPECT_EQ(last[4], 1.0f);
}

TEST(GradientGenerators, NoStopsGiveAnEmptyTableAndATransparentImage)
{
    ConicGradientGenerator generator;
    // Both lists are emptied, so the counts still agree. That is why this gives an image, though a
    // transparent one, where unequal counts give none.
    generator.stops.clear();
    generator.colors.clear();
    const auto arguments = generator.kernelArguments();
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(arguments->recordCount, 0.0f);
    EXPECT_EQ(arguments->stopTable, GradientStopTable{});
    const auto image = generator.outputImage();
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->extent(), (ImageRect{0, 0, 200, 200}));
    EXPECT_EQ(image->render(PixelRect{100, 100, 1, 1}).pixel(100, 100), Rgba8{});
}

// The chord ends at whichever pair of edges it meets first: the smaller of width / |cos| and
// height / |sin|. For 200 × 100 at π/4 that is 100 / 0.7071 = 141.42, and at 4π + 0.3 it is 200 /
// cos 0.3 = 209.35. Negative angles and those beyond a full turn need no special treatment, and an
// empty extent must give 0.
TEST(GradientGenerators, LinearLengthIsTheChordThroughTheCentre)
{
    const ImageRect wide{0, 0, 200, 100};
    const ImageRect square{0, 0, 200, 200};
    const struct {
        ImageRect extent;
        double angle;
        double length;
    } cases[] = {
        {wide, 0, 200},
        {wide, pi / 4, 141.421356},
        {wide, pi / 2, 100},
        {wide, pi, 200},
        {wide, 3 * pi / 2, 100},
        {wide, 2 * pi, 200},
        {wide, 4 * pi + 0.3, 209.35032},
        {wide, -pi / 4, 141.421356},
        // Through a corner exactly: crossing-based tests miss both edges there.
        {square, pi / 4, 282.842712},
        {square, 3 * pi / 4, 282.842712},
        {square, 5 * pi / 4, 282.842712},
        {ImageRect{0, 0, 0, 0}, 0, 0},
        {ImageRect{0, 0, 0, 0}, pi / 4, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(linearGradientLength(c.extent, c.angle), c.length, 1e-5)
            << c.extent.width << " x " << c.extent.height << " at " << c.angle;
}

TEST(GradientGenerators, FortyFiveDegreesOnASquareSpreadsTheStopsCornerToCorner)
{
    LinearGradientGenerator generator;
    generator.angle = pi / 4;
    ASSERT_NEAR(generator.kernelArguments()->gradientLength, 282.842712f, 1e-3f);
    // Pixels are sampled at their centres, so the corners miss the end colours slightly: (0, 0)
    // lies 0.707 along a length of 282.84, which is 0.0025 of the way and gives 254. The corner
    // (0, 199) is level with the centre of the square and shows the middle grey.
    const GraphicsImage image = *generator.outputImage();
    EXPECT_NEAR(greyAt(image, 0, 0), 254, 1);
    EXPECT_NEAR(greyAt(image, 0, 199), 128, 1);
    EXPECT_NEAR(greyAt(image, 199, 199), 1, 1);
}

TEST(GradientGenerators, ConicMatrixTurnsTheStartDirectionOntoTheXAxis)
{
    ConicGradientGenerator generator;
    generator.center = {100, 50};
    generator.startAngle = pi / 2;
    const GradientMatrix m = generator.kernelArguments()->matrix;
    // Each group of three is a column, so the last one holds the shift. Here x' = y + 50 and y' =
    // 150 − x, which leaves the centre (100, 50) where it is.
    const float expected[] = {0, -1, 0, 1, 0, 0, 50, 150, 1};
    for (std::size_t i = 0; i < m.size(); ++i) EXPECT_NEAR(m[i], expected[i], 1e-4f) << "entry " << i;
    EXPECT_NE(m[0], 0.0f); // cos(π/2) in single precision

    // The point straight above the centre lands on the x axis to its right.
    const float x = 100, y = 80;
    EXPECT_NEAR(m[0] * x + m[3] * y + m[6], 130.0f, 1e-3f);
    EXPECT_NEAR(m[1] * x + m[4] * y + m[7], 50.0f, 1e-3f);
}

TEST(GradientGenerators, StopLookupMixesStraightColoursAndHoldsTheEnds)
{
    // The colours go in straight but are expected multiplied by alpha: straight (0.5, 0, 0.5, 0.5)
    // at 0.4 becomes (64, 0, 64, 128). Where two stops share 0.6, the later one wins at 0.6 itself
    // and the earlier one just below it. NaN is treated like a location before the first stop.
    const auto table = *gradientStopTable({0.2, 0.6, 0.6, 1}, {kGradientRed, RgbaColor{0, 0, 1, 0}, kGreen, kGradientBlue});
    const struct {
        float t;
        Rgba8 color;
    } cases[] = {
        {-1, {255, 0, 0, 255}},
        {0.2f, {255, 0, 0, 255}},
        {0.4f, {64, 0, 64, 128}}, // half way to clear blue: straight (0.5, 0, 0.5, 0.5)
        {0.59999f, {0, 0, 0, 0}},
        {0.6f, {0, 255, 0, 255}}, // two stops at one place: a hard edge
        {0.8f, {0, 128, 128, 255}},
        {1, {0, 0, 255, 255}},
        {7, {0, 0, 255, 255}},
        {std::numeric_limits<float>::quiet_NaN(), {255, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        const Rgba8 color = toRgba8(gradientColor(table, table.recordCount, c.t));
        EXPECT_NEAR(color.r, c.color.r, 1) << c.t;
        EXPECT_NEAR(color.g, c.color.g, 1) << c.t;
        EXPECT_NEAR(color.b, c.color.b, 1) << c.t;
        EXPECT_NEAR(color.a, c.color.a, 1) << c.t;
    }
    // The count passed in decides, not the records: the table is filled, but with a count of 0 the
    // result is clear.
    EXPECT_EQ(gradientColor(table, 0, 0.5f), KernelColor{});
}

// One pixel to sample and its expected grey; the name only labels a failure.
struct GradientSample {
    const char* name;
    GraphicsImage image;
    int x;
    int y;
    int grey;
};

GraphicsImage linear(double angle)
{
    LinearGradientGenerator generator;
    generator.angle = angle;
    return *generator.outputImage();
}

GraphicsImage radial()
{
    // Set to the middle of the default 200 × 200 extent, so the distances in the samples can be
    // worked out from (100, 100).
    RadialGradientGenerator generator;
    generator.center = {100, 100};
    return *generator.outputImage();
}

GraphicsImage conic(double startAngle)
{
    ConicGradientGenerator generator;
    generator.center = {100, 100};
    generator.startAngle = startAngle;
    return *generator.outputImage();
}

// Each grey follows from the pixel's centre. Linear at x 100 is 100.5 / 200 = 0.5025 of the way,
// giving 127. Radial reaches black at distance 100: pixel (149, 100) is 49.5 away and gives 129,
// while the corner lies beyond and stays black. Conic runs counterclockwise from white, so a
// quarter turn gives about 192, and the pixel just before the start has almost completed the turn
// and is black.
TEST(GradientGenerators, ColoursAtKnownPoints)
{
    // White at location 0 to black at location 1, over 200 × 200.
    const GradientSample samples[] = {
        {"linear 0", linear(0), 0, 100, 254},
        {"linear 0", linear(0), 100, 100, 127},
        {"linear 0", linear(0), 199, 0, 1},
        {"linear π/2", linear(pi / 2), 100, 0, 254},
        {"linear π/2", linear(pi / 2), 0, 50, 191},
        {"linear π/2", linear(pi / 2), 100, 199, 1},
        {"linear π", linear(pi), 0, 100, 1},
        {"radial", radial(), 100, 100, 253},
        {"radial", radial(), 149, 100, 129},
        {"radial", radial(), 100, 199, 1},
        {"radial", radial(), 0, 0, 0},
        {"conic 0", conic(0), 150, 100, 255},
        {"conic 0", conic(0), 100, 150, 192},
        {"conic 0", conic(0), 50, 100, 128},
        {"conic 0", conic(0), 100, 50, 63},
        {"conic 0", conic(0), 150, 99, 0}, // just clockwise of the start
        {"conic π/2", conic(pi / 2), 99, 150, 255},
        {"conic π/2", conic(pi / 2), 50, 100, 192},
        {"conic π/2", conic(pi / 2), 100, 150, 0},
    };
    for (const auto& s : samples)
        EXPECT_NEAR(greyAt(s.image, s.x, s.y), s.grey, 1) << s.name << " at " << s.x << ", " << s.y;
}

TEST(GradientGenerators, ThreeStopsPassThroughTheMiddleColour)
{
    LinearGradientGenerator generator;
    generator.extent = {0, 0, 100, 10};
    // Stops and colours are replaced together to keep their counts equal. The middle stop falls at
    // x 50, on the border between two pixels, so pure green is never sampled: pixel 49 has its
    // centre at 0.495, which is 0.99 of the way from red to green, giving 3 and 252.
    generator.stops = {0, 0.5, 1};
    generator.colors = {kGradientRed, kGreen, kGradientBlue};
    const Raster pixels = *generator.outputImage()->render();
    EXPECT_EQ(pixels.pixel(0, 5), (Rgba8{252, 3, 0, 255}));
    EXPECT_EQ(pixels.pixel(49, 5), (Rgba8{3, 252, 0, 255}));
    EXPECT_EQ(pixels.pixel(99, 5), (Rgba8{0, 3, 252, 255}));
}

} // namespace
} // namespace corvane
