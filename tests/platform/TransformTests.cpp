/*
 * Checks what GraphicsImage transforms do to an image's extent and pixels, by building small
 * images, transforming them and rendering the result. The y axis points up, so row 0 is the bottom
 * one, and colours are premultiplied by alpha: half-covered red is {128, 0, 0, 128}. Transforms
 * that leave no area are expected to give an empty extent. Where resampling or trigonometry
 * rounds, the checks allow a tolerance.
 */
#include "platform/graphics/GraphicsImage.h"

#include "tests/platform/GraphicsTestSupport.h"

#include <cmath>

namespace corvane {
namespace {

// Two pixels side by side: red on the left, blue on the right.
GraphicsImage redBlue()
{
    Raster raster(PixelRect{0, 0, 2, 1});
    raster.setPixel(0, 0, kRed);
    raster.setPixel(1, 0, kBlue);
    return GraphicsImage::fromRaster(raster);
}

TEST(TransformTest, Extents)
{
    const GraphicsImage image = solidImage({0, 0, 200, 100}, kRed);
    // then() applies its argument second: 200x100 halves to 100x50 and only then moves up by 25,
    // where the other order would give 12.5. The second argument of lanczosScaled stretches x
    // alone, so 200 becomes 400. A perspective extent is the box around the four corners, here x 0
    // to 110 and y 0 to 60; corners on one line enclose nothing.
    const struct {
        const char* name;
        GraphicsImage image;
        ImageRect extent;
    } cases[] = {
        {"whole translation", image.translated(5, -3), {5, -3, 200, 100}},
        {"fractional translation", image.translated(0.5, 0), {0.5, 0, 200, 100}},
        {"fit into a square, aspect kept",
         image.transformed(AffineTransform::scale(0.5, 0.5).then(AffineTransform::translation(0, 25)), true),
         {0, 25, 100, 50}},
        {"stretched", image.transformed(AffineTransform::scale(0.5, 1), true), {0, 0, 100, 100}},
        {"rotated a quarter", image.transformed({0, 1, -1, 0, 0, 0}), {-100, 0, 100, 200}},
        {"singular", image.transformed(AffineTransform::scale(0, 1)), {}},
        {"lanczos half", image.lanczosScaled(0.5), {0, 0, 100, 50}},
        {"lanczos aspect", image.lanczosScaled(1, 2), {0, 0, 400, 100}},
        {"lanczos zero", image.lanczosScaled(0), {}},
        {"perspective", image.perspectiveTransformed({10, 60}, {110, 50}, {100, 0}, {0, 10}), {0, 0, 110, 60}},
        {"perspective degenerate", image.perspectiveTransformed({0, 0}, {1, 1}, {2, 2}, {3, 3}), {}},
        {"perspective of infinite", GraphicsImage::constantColor({1, 0, 0, 1}).perspectiveTransformed(
                                        {0, 1}, {1, 1}, {1, 0}, {0, 0}),
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.image.extent(), c.extent) << c.name;
}

TEST(TransformTest, QuarterTurnIsCounterClockwise)
{
    // (x, y) -> (-y, x): the right pixel ends up above the left one.
    const Raster raster = redBlue().transformed({0, 1, -1, 0, 0, 0}).render(PixelRect{-1, 0, 1, 2});
    EXPECT_EQ(raster.pixel(-1, 0), kRed);
    EXPECT_EQ(raster.pixel(-1, 1), kBlue);
}

TEST(TransformTest, TranslationMovesPixels)
{
    const Raster whole = redBlue().translated(3, 2).render(PixelRect{3, 2, 2, 1});
    EXPECT_EQ(whole.pixel(3, 2), kRed);
    EXPECT_EQ(whole.pixel(4, 2), kBlue);
    // Half a pixel to the right mixes neighbours.
    const Raster half = redBlue().translated(0.5, 0).render(PixelRect{0, 0, 3, 1});
    // Pixel 1 covers source x 0.5 to 1.5, half red and half blue. Pixel 0 is half red and half
    // outside the image, so its alpha halves too.
    EXPECT_TRUE(near(half.pixel(1, 0), {128, 0, 128, 255}, 1));
    EXPECT_TRUE(near(half.pixel(0, 0), {128, 0, 0, 128}, 1));
}

TEST(TransformTest, HighQualityDownsamplingAveragesDetail)
{
    // One-pixel black and white columns, shrunk to a third: plain bilinear sampling lands on
    // single columns, the area filter averages them.
    Raster stripes(PixelRect{0, 0, 60, 6});
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 6; ++y) stripes.setPixel(x, y, x % 2 ? kWhite : Rgba8{0, 0, 0, 255});
    const GraphicsImage image = GraphicsImage::fromRaster(stripes);
    const AffineTransform third = AffineTransform::scale(1.0 / 3, 1.0 / 3);
    // Output pixel x has its centre at source 3x + 1.5, the middle of column 3x + 1, so bilinear
    // sampling gives nearly pure black or white. Three averaged columns hold one or two white
    // ones, about 85 or 170, inside the limits of 60 and 200.
    const Raster plain = image.transformed(third, false).render(PixelRect{0, 0, 20, 2});
    const Raster smooth = image.transformed(third, true).render(PixelRect{0, 0, 20, 2});
    for (int x = 2; x < 18; ++x) {
        EXPECT_TRUE(plain.pixel(x, 1).r < 20 || plain.pixel(x, 1).r > 235) << x;
        EXPECT_GT(smooth.pixel(x, 1).r, 60) << x;
        EXPECT_LT(smooth.pixel(x, 1).r, 200) << x;
        EXPECT_EQ(smooth.pixel(x, 1).a, 255) << x;
    }
}

TEST(TransformTest, LanczosKeepsOrientationAndPremultiplication)
{
    // Bottom half red, top half half-transparent blue.
    Raster raster(PixelRect{0, 0, 8, 8});
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) raster.setPixel(x, y, y < 4 ? kRed : Rgba8{0, 0, 128, 128});
    const auto scaled = GraphicsImage::fromRaster(raster).lanczosScaled(2).render();
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->bounds(), (PixelRect{0, 0, 16, 16}));
    EXPECT_TRUE(near(scaled->pixel(8, 1), kRed, 2));
    EXPECT_TRUE(near(scaled->pixel(8, 14), {0, 0, 128, 128}, 2));
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) {
            // Lanczos weights can be negative and overshoot near the seam at y = 8, where a colour
            // could come out above its alpha; no premultiplied pixel may.
            const Rgba8 p = scaled->pixel(x, y);
            EXPECT_TRUE(p.r <= p.a && p.g <= p.a && p.b <= p.a) << x << "," << y;
        }
}

TEST(TransformTest, PerspectiveMapsCornersByName)
{
    Raster raster(PixelRect{0, 0, 20, 20});
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) raster.setPixel(x, y, y < 10 ? kRed : kBlue);
    const GraphicsImage image = GraphicsImage::fromRaster(raster);

    // Corners go in as top left, top right, bottom right, bottom left; naming the image's own
    // corners must change nothing.
    const Raster same = image.perspectiveTransformed({0, 20}, {20, 20}, {20, 0}, {0, 0}).render(PixelRect{0, 0, 20, 20});
    EXPECT_TRUE(near(same.pixel(5, 2), kRed, 1));
    EXPECT_TRUE(near(same.pixel(5, 17), kBlue, 1));

    // The top corners sent to the bottom turn the image upside down.
    const Raster flipped
        = image.perspectiveTransformed({0, 0}, {20, 0}, {20, 20}, {0, 20}).render(PixelRect{0, 0, 20, 20});
    EXPECT_TRUE(near(flipped.pixel(5, 2), kBlue, 1));
    EXPECT_TRUE(near(flipped.pixel(5, 17), kRed, 1));

    // A trapezoid narrower at the top leaves the top corners clear.
    const GraphicsImage trapezoid = image.perspectiveTransformed({30, 40}, {70, 40}, {100, 0}, {0, 0});
    const Raster drawn = trapezoid.render(PixelRect{0, 0, 100, 40});
    // At y = 38.5 the left edge stands at x = 30 * 38.5 / 40, about 29, so pixel 2 is outside.
    // Perspective puts the colour seam where the diagonals cross, at about y = 28.6 and not 20;
    // rows 3 and 36 lie well to either side of it.
    EXPECT_EQ(drawn.pixel(2, 38), kClear);
    EXPECT_TRUE(near(drawn.pixel(50, 3), kRed, 1));
    EXPECT_TRUE(near(drawn.pixel(50, 36), kBlue, 1));
}

TEST(TransformTest, PerspectiveRotation)
{
    const GraphicsImage image = solidImage({0, 0, 200, 100}, kRed);
    const auto expectNear = [](const ImageRect& actual, const ImageRect& expected, const char* name) {
        EXPECT_NEAR(actual.x, expected.x, 1e-6) << name;
        EXPECT_NEAR(actual.y, expected.y, 1e-6) << name;
        EXPECT_NEAR(actual.width, expected.width, 1e-6) << name;
        EXPECT_NEAR(actual.height, expected.height, 1e-6) << name;
    };
    expectNear(image.perspectiveRotated(28, 0, 0, 0).extent(), {0, 0, 200, 100}, "unturned");
    // The turn is about the centre (100, 50): a width of 100 spans x 50 to 150, a height of 200
    // spans y -50 to 150.
    expectNear(image.perspectiveRotated(28, 0, M_PI / 2, 0).extent(), {50, -50, 100, 200}, "rolled a quarter");

    // A positive yaw turns the right edge away: it comes out shorter than the left edge.
    const GraphicsImage yawed = image.perspectiveRotated(28, 0, 0, 0.4);
    const ImageRect extent = yawed.extent();
    EXPECT_LT(extent.width, 200);
    EXPECT_GT(extent.height, 100);
    const auto raster = yawed.render();
    ASSERT_TRUE(raster);
    // Counts the mostly opaque pixels of one column, which measures the height of the image there.
    const auto opaqueIn = [&](int x) {
        int count = 0;
        for (int y = raster->bounds().y; y < raster->bounds().maxY(); ++y) count += raster->pixel(x, y).a > 128;
        return count;
    };
    // Both columns are the fourth from their end, and the margin of 5 keeps edge rounding from
    // deciding.
    EXPECT_GT(opaqueIn(raster->bounds().x + 3), opaqueIn(raster->bounds().maxX() - 4) + 5);

    EXPECT_TRUE(image.perspectiveRotated(5, M_PI / 2, 0, 0).isEmpty()); // an edge behind the camera
    EXPECT_TRUE(image.perspectiveRotated(0, 0.1, 0, 0).isEmpty());
}

} // namespace
} // namespace corvane
