#include "platform/graphics/GraphicsImage.h"

#include "tests/platform/GraphicsTestSupport.h"

#include <atomic>
#include <memory>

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

// A black rounded rectangle of the extent over infinite white, turned into a mask: opaque outside.
GraphicsImage outsideOfRoundedExtent(const ImageRect& extent, double radius)
{
    return GraphicsImage::roundedRectangle(extent, {0, 0, 0, 1}, radius)
        .compositedOver(GraphicsImage::constantColor({1, 1, 1, 1}))
        .maskToAlpha();
}

// Rounded corners made through masks: the mask blends the image over clear, then the crop.
TEST(CompositingTest, RoundedCornersChainThroughInfiniteImages)
{
    const ImageRect extent{0, 0, 40, 30};
    const GraphicsImage picture = solidImage({0, 0, 40, 30}, kRed);
    const GraphicsImage mask = outsideOfRoundedExtent(extent, 10);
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

// The shape operations agree with the mask chain above: the same corners, the image inside, and
// the pixels away from the edges left as they were.
TEST(CompositingTest, RoundedExtentAndInnerBorderShapeOnlyTheEdges)
{
    const ImageRect extent{0, 0, 40, 30};
    const GraphicsImage picture = solidImage({0, 0, 40, 30}, kRed);
    const GraphicsImage mask = outsideOfRoundedExtent(extent, 10);
    const Raster byMask = GraphicsImage::constantColor({0, 0, 0, 0}).blended(picture, mask).cropped(extent).render().value();
    const GraphicsImage rounded = picture.clippedToRoundedExtent(10);
    EXPECT_EQ(rounded.extent(), extent);
    const Raster shaped = rounded.render().value();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            EXPECT_TRUE(near(shaped.pixel(x, y), byMask.pixel(x, y), 48)) << x << "," << y;
    EXPECT_EQ(shaped.pixel(0, 0), kClear);
    EXPECT_EQ(shaped.pixel(20, 0), kRed); // a straight edge on whole pixels stays whole

    // A border of 4 around an inner rectangle with corners of 6: colour in the band, the
    // picture inside, the band's inner corners rounded.
    const Raster bordered = picture.withInnerBorder({0, 0, 1, 1}, 4, 6).render().value();
    EXPECT_EQ(bordered.pixel(2, 15), kBlue);
    EXPECT_EQ(bordered.pixel(20, 2), kBlue);
    EXPECT_EQ(bordered.pixel(20, 15), kRed);
    EXPECT_EQ(bordered.pixel(4, 15), kRed);
    EXPECT_EQ(bordered.pixel(4, 4), kBlue); // inside the inner rectangle, outside its rounded corner
    // A border wider than half the image leaves no inside.
    EXPECT_EQ(picture.withInnerBorder({0, 0, 1, 1}, 30, 0).render().value().pixel(20, 15), kBlue);

    // Drawn onto a canvas they give the pixels they render.
    Raster canvas = solidRaster({-5, -5, 50, 40}, kGreen);
    const Raster drawn = rounded.compositedOver(GraphicsImage::fromRaster(canvas)).render(canvas.bounds());
    EXPECT_EQ(drawn.pixel(0, 0), kGreen);
    EXPECT_EQ(drawn.pixel(20, 15), kRed);
}

// A background is not painted where an opaque foreground covers it, and the result is the same
// as over a background painted whole; a foreground with one translucent pixel hides nothing.
TEST(CompositingTest, AnOpaqueForegroundSparesTheBackgroundUnderIt)
{
    const PixelRect canvas{0, 0, 60, 50};
    const auto painted = std::make_shared<std::atomic<long long>>(0);
    const GraphicsImage background = GraphicsImage::fromKernel(
        canvas.toImageRect(), GraphicsImage::RowPainter([painted](int x, int y, int count, std::uint8_t* rgba) {
            *painted += count;
            for (int i = 0; i < count; ++i, rgba += 4) {
                rgba[0] = static_cast<std::uint8_t>(4 * (x + i));
                rgba[1] = static_cast<std::uint8_t>(5 * y);
                rgba[2] = 90;
                rgba[3] = 255;
            }
        }));
    Raster withTranslucentPixel = solidRaster({0, 0, 40, 30}, kRed);
    withTranslucentPixel.setPixel(39, 29, {100, 0, 0, 100});
    const struct {
        const char* name;
        Raster picture;
        bool sparesBackground;
    } cases[] = {
        {"opaque", solidRaster({0, 0, 40, 30}, kRed), true},
        {"one translucent pixel", std::move(withTranslucentPixel), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Laid out as a snapshot lays out its content: moved by whole pixels, corners rounded.
        const GraphicsImage content = GraphicsImage::fromRaster(c.picture).translated(10, 12).clippedToRoundedExtent(6);
        const Raster whole = background.render(canvas);
        *painted = 0;
        const Raster spared = content.compositedOver(background).cropped(canvas.toImageRect()).render(canvas);
        EXPECT_EQ(painted->load() < canvas.area(), c.sparesBackground) << painted->load();
        const Raster expected = content.compositedOver(GraphicsImage::fromRaster(whole)).render(canvas);
        for (int y = 0; y < canvas.height; ++y)
            for (int x = 0; x < canvas.width; ++x) ASSERT_EQ(spared.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
    }
}

// Warps of images taller or wider than OpenCV's 16-bit coordinates go tile by tile.
TEST(CompositingTest, WarpsPastThirtyTwoThousandPixels)
{
    Raster tall({0, 0, 3, 40000});
    for (int y = 0; y < 40000; ++y) tall.setPixel(1, y, y % 2 ? kRed : kBlue);
    // A quarter turn: the column becomes a row 40,000 pixels long.
    const Raster turned = GraphicsImage::fromRaster(tall).transformed({0, 1, -1, 0, 0, 0}).render(PixelRect{-40000, 0, 40000, 3});
    EXPECT_EQ(turned.pixel(-1, 1), kBlue);
    EXPECT_EQ(turned.pixel(-2, 1), kRed);
    EXPECT_EQ(turned.pixel(-39999, 1), kBlue);
    EXPECT_EQ(turned.pixel(-40000, 1), kRed);
    EXPECT_EQ(turned.pixel(-20000, 0), kClear);
    // Half a pixel up mixes neighbours, all the way to the top.
    const Raster moved = GraphicsImage::fromRaster(tall).translated(0, 0.5).render(PixelRect{0, 39990, 3, 11});
    EXPECT_TRUE(near(moved.pixel(1, 39995), {128, 0, 128, 255}, 1));
    EXPECT_TRUE(near(moved.pixel(1, 40000), {128, 0, 0, 128}, 1));
}

} // namespace
} // namespace corvane
