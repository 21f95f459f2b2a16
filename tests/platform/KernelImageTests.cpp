/*
 * Checks images whose pixels a callback computes on demand, a row span at a time. One kind of
 * kernel writes bytes, the other writes floats that are converted to bytes afterwards and may
 * sample an input image. The tests count the pixels painted, probe extents that are fractional,
 * empty or infinite, and compare a partial render with the whole one.
 */
#include "platform/graphics/KernelImage.h"

#include "tests/platform/GraphicsTestSupport.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>

namespace corvane {
namespace {

// Each pixel's red and green are its column and row, so that misplaced rows or columns show.
void paintCoordinates(int x, int y, int count, std::uint8_t* rgba)
{
    // The kernel gets the first column, the row and a pixel count, and must write four bytes for
    // each pixel of the span.
    for (int i = 0; i < count; ++i, rgba += 4) {
        rgba[0] = static_cast<std::uint8_t>(x + i);
        rgba[1] = static_cast<std::uint8_t>(y);
        rgba[2] = 0;
        rgba[3] = 255;
    }
}

TEST(KernelImage, PaintsLazilyOnlyThePixelsARenderAsksFor)
{
    // The kernel holds its own copy of the pointer, so the counter stays shared with the test. It
    // is atomic so that spans painted on different threads would still add up.
    auto painted = std::make_shared<std::atomic<long long>>(0);
    const GraphicsImage image
        = GraphicsImage::fromKernel(ImageRect{0, 0, 100, 100}, [painted](int x, int y, int count, std::uint8_t* rgba) {
              *painted += count;
              paintCoordinates(x, y, count, rgba);
          });
    EXPECT_EQ(*painted, 0);
    EXPECT_EQ(image.extent(), (ImageRect{0, 0, 100, 100}));

    // Half of the rectangle lies outside the extent: those pixels stay clear and are not painted.
    const Raster raster = image.render(PixelRect{97, 40, 6, 2});
    // Of the 6 by 2 pixels asked for, columns 97 to 99 lie inside the extent, which makes 3 * 2 =
    // 6 painted. Columns 100 to 102 are left clear.
    EXPECT_EQ(*painted, 6);
    EXPECT_EQ(raster.pixel(97, 40), (Rgba8{97, 40, 0, 255}));
    EXPECT_EQ(raster.pixel(99, 41), (Rgba8{99, 41, 0, 255}));
    EXPECT_EQ(raster.pixel(100, 40), kClear);
}

TEST(KernelImage, OffPixelExtentPaintsThePixelsCentredInside)
{
    // The extent runs from 0.6 to 3.6, so the centres 1.5, 2.5 and 3.5 fall inside.
    const GraphicsImage image = GraphicsImage::fromKernel(ImageRect{0.6, 0, 3, 1}, paintCoordinates);
    const Raster raster = image.render(PixelRect{0, 0, 5, 1});
    EXPECT_EQ(raster.pixel(0, 0), kClear); // centre 0.5 lies left of 0.6
    EXPECT_EQ(raster.pixel(1, 0), (Rgba8{1, 0, 0, 255}));
    EXPECT_EQ(raster.pixel(3, 0), (Rgba8{3, 0, 0, 255})); // centre 3.5 lies left of 3.6
    EXPECT_EQ(raster.pixel(4, 0), kClear);
}

TEST(KernelImage, EmptyOrInfiniteExtentGivesTheEmptyImage)
{
    EXPECT_TRUE(GraphicsImage::fromKernel(ImageRect{}, paintCoordinates).isEmpty());
    EXPECT_TRUE(GraphicsImage::fromKernel(ImageRect::infinite(), paintCoordinates).isEmpty());
    EXPECT_TRUE(rowKernelImage(ImageRect::infinite(), [](int, int, int, float*) {}).isEmpty());
    EXPECT_TRUE(rowKernelImage(GraphicsImage(), 0, [](const KernelSampler&, int, int, int, float*) {}).isEmpty());
}

TEST(KernelImage, ComponentsAreClampedAndRoundedHalfUp)
{
    // Halves round up: 0.5 * 255 = 127.5 gives 128, while 0.998 * 255 = 254.49 gives 254. NaN must
    // become 0, and it needs its own row because ordinary comparisons against the limits are all
    // false for it.
    const struct {
        float component;
        std::uint8_t byte;
    } cases[] = {
        {0.0F, 0},     {1.0F, 255},   {-0.5F, 0},    {7.0F, 255}, {std::numeric_limits<float>::quiet_NaN(), 0},
        {0.5F, 128},   {0.25F, 64},   {0.2F, 51},    {0.998F, 254},
    };
    for (const auto& c : cases) {
        const Rgba8 rounded = toRgba8({c.component, c.component, c.component, c.component});
        EXPECT_EQ(rounded, (Rgba8{c.byte, c.byte, c.byte, c.byte})) << c.component;
    }
}

TEST(KernelImage, ASampledInputIsReadAcrossTheMarginOfAPartialRender)
{
    Raster ramp(PixelRect{0, 0, 16, 4});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) ramp.setPixel(x, y, {static_cast<std::uint8_t>(10 * x), 0, 0, 255});
    // Each pixel shows the input three columns to its left.
    const GraphicsImage shifted
        = rowKernelImage(GraphicsImage::fromRaster(ramp), 3, [](const KernelSampler& input, int x, int y, int count, float* rgba) {
              fillRowByPoints([&](const ImagePoint& p) { return input.sample(p.x - 3, p.y); }, x, y, count, rgba);
          });
    const Raster whole = *shifted.render();
    // Columns 5 to 8 read input columns 2 to 5, and the first three of those lie left of the
    // requested rectangle. The margin of 3 given to rowKernelImage makes them available; without
    // it, this part could differ from the whole render.
    const Raster part = shifted.render(PixelRect{5, 1, 4, 2});
    for (int y = 1; y < 3; ++y)
        for (int x = 5; x < 9; ++x) EXPECT_EQ(part.pixel(x, y), whole.pixel(x, y)) << x << ", " << y;
    // Column 5 shows input column 2, whose red is 10 * 2 = 20. Column 2 would read column -1,
    // outside the ramp, and so is clear.
    EXPECT_EQ(part.pixel(5, 1), (Rgba8{20, 0, 0, 255}));
    EXPECT_EQ(whole.pixel(2, 0), kClear);
}

} // namespace
} // namespace corvane
