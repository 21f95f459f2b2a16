#include "platform/graphics/GraphicsImage.h"

#include "tests/platform/GraphicsTestSupport.h"

namespace corvane {
namespace {

TEST(CompositingTest, SourceOver)
{
    const GraphicsImage background = solidImage({0, 0, 4, 4}, kBlue);
    const GraphicsImage halfRed = solidImage({2, 2, 4, 4}, {128, 0, 0, 128});
    const GraphicsImage result = halfRed.compositedOver(background);
    EXPECT_EQ(result.extent(), (ImageRect{0, 0, 6, 6}));
    const Raster raster = result.render(PixelRect{0, 0, 6, 6});
    EXPECT_EQ(raster.pixel(0, 0), kBlue);                 // background only
    EXPECT_EQ(raster.pixel(3, 3), (Rgba8{128, 0, 127, 255})); // both
    EXPECT_EQ(raster.pixel(5, 5), (Rgba8{128, 0, 0, 128}));   // foreground only
    EXPECT_EQ(raster.pixel(0, 5), kClear);                // neither

    EXPECT_EQ(GraphicsImage().compositedOver(background).extent(), background.extent());
    EXPECT_EQ(halfRed.compositedOver(GraphicsImage()).extent(), halfRed.extent());
}

TEST(CompositingTest, OverflowingComponentsSaturate)
{
    // A colour above its alpha (not validly premultiplied) must not wrap around to dark.
    const GraphicsImage invalid = solidImage({0, 0, 1, 1}, {255, 0, 0, 10});
    const Raster raster = invalid.compositedOver(solidImage({0, 0, 1, 1}, kWhite)).render(PixelRect{0, 0, 1, 1});
    EXPECT_EQ(raster.pixel(0, 0).r, 255);
}

TEST(CompositingTest, BlendThroughMaskAlpha)
{
    const struct {
        std::uint8_t maskAlpha;
        Rgba8 expected;
    } cases[] = {
        {255, kRed},
        {0, kBlue},
        {128, {128, 0, 127, 255}},
    };
    for (const auto& c : cases) {
        const GraphicsImage mask = solidImage({0, 0, 2, 2}, {0, 0, 0, c.maskAlpha});
        const GraphicsImage result = solidImage({0, 0, 2, 2}, kRed).blended(solidImage({0, 0, 2, 2}, kBlue), mask);
        EXPECT_EQ(result.render(PixelRect{0, 0, 2, 2}).pixel(1, 1), c.expected) << int(c.maskAlpha);
    }
    // The extent is the union of image and background; outside the mask the background shows.
    const GraphicsImage result = solidImage({0, 0, 2, 2}, kRed)
                                     .blended(solidImage({4, 0, 2, 2}, kBlue), solidImage({0, 0, 1, 1}, kWhite));
    EXPECT_EQ(result.extent(), (ImageRect{0, 0, 6, 2}));
    const Raster raster = result.render(PixelRect{0, 0, 6, 2});
    EXPECT_EQ(raster.pixel(0, 0), kRed);
    EXPECT_EQ(raster.pixel(1, 1), kClear);
    EXPECT_EQ(raster.pixel(5, 1), kBlue);
}

TEST(CompositingTest, MaskToAlphaTakesTheLuminance)
{
    const struct {
        Rgba8 input;
        std::uint8_t alpha;
    } cases[] = {
        {kWhite, 255},
        {{0, 0, 0, 255}, 0},
        {kClear, 0},
        {{128, 128, 128, 255}, 128},
        {kGreen, 182},
    };
    for (const auto& c : cases) {
        const Raster raster = solidImage({0, 0, 1, 1}, c.input).maskToAlpha().render(PixelRect{0, 0, 1, 1});
        EXPECT_EQ(raster.pixel(0, 0), (Rgba8{c.alpha, c.alpha, c.alpha, c.alpha}));
    }
}

// Rounded corners made the way the imaging helpers make them: a black rounded rectangle over
// infinite white, turned into a mask, blends the image over clear, then the crop.
TEST(CompositingTest, RoundedCornersChainThroughInfiniteImages)
{
    const ImageRect extent{0, 0, 40, 30};
    const GraphicsImage picture = solidImage({0, 0, 40, 30}, kRed);
    const GraphicsImage mask = GraphicsImage::roundedRectangle(extent, {0, 0, 0, 1}, 10)
                                   .compositedOver(GraphicsImage::constantColor({1, 1, 1, 1}))
                                   .maskToAlpha();
    EXPECT_TRUE(mask.isInfinite());
    const GraphicsImage rounded
        = GraphicsImage::constantColor({0, 0, 0, 0}).blended(picture, mask).cropped(extent);
    EXPECT_EQ(rounded.extent(), extent);
    const auto raster = rounded.render();
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->pixel(20, 15), kRed);
    for (const auto& corner : {std::pair{0, 0}, std::pair{39, 0}, std::pair{0, 29}, std::pair{39, 29}})
        EXPECT_EQ(raster->pixel(corner.first, corner.second), kClear) << corner.first << "," << corner.second;
}

} // namespace
} // namespace corvane
