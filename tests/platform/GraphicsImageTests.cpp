/*
 * Checks how an image made from a raster, a constant colour or a picture read in place reports its
 * extent and turns into pixels. Each test builds a GraphicsImage, may crop it or lay it over
 * another, and renders it. Rendering into a given pixel rectangle yields a raster directly, while
 * rendering without one yields either a raster or a GraphicsError. Pixels are premultiplied by
 * alpha, and y grows upwards from the bottom row. The two larger tests compare pixel by pixel with
 * a reference: the source raster, or the same picture converted first.
 */
#include "platform/graphics/GraphicsImage.h"

#include "tests/platform/GraphicsTestSupport.h"

#include <QImage>

namespace corvane {
namespace {

TEST(GraphicsImageTest, Extents)
{
    // The raster covers x 3 to 13 and y 4 to 9, so cropping it to {0, 0, 5, 6} leaves x 3 to 5 and
    // y 4 to 6, which is {3, 4, 2, 2}. A crop intersects and does not move the image. The constant
    // has no bounds of its own, so its crop comes back as given, with the -2.5 unrounded.
    const GraphicsImage raster = solidImage({3, 4, 10, 5}, kRed);
    const GraphicsImage constant = GraphicsImage::constantColor({0, 0, 1, 1});
    const struct {
        const char* name;
        GraphicsImage image;
        ImageRect extent;
    } cases[] = {
        {"empty", GraphicsImage(), {}},
        {"raster at its offset", raster, {3, 4, 10, 5}},
        {"raster cropped", raster.cropped({0, 0, 5, 6}), {3, 4, 2, 2}},
        {"raster cropped outside", raster.cropped({20, 20, 5, 5}), {}},
        {"constant cropped", constant.cropped({-2.5, 1, 4, 3}), {-2.5, 1, 4, 3}},
        {"crop of a crop", constant.cropped({0, 0, 10, 10}).cropped({5, 5, 10, 10}), {5, 5, 5, 5}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.image.extent(), c.extent) << c.name;
    EXPECT_TRUE(constant.isInfinite());
    EXPECT_TRUE(GraphicsImage().isEmpty());
    EXPECT_TRUE(GraphicsImage::fromRaster(Raster()).isEmpty());
}

TEST(GraphicsImageTest, RenderIsTransparentOutsideTheExtent)
{
    const GraphicsImage image = solidImage({0, 0, 2, 2}, kRed);
    // The request reaches one pixel past the image on each side. The raster takes the requested
    // bounds rather than the image's, so (-1, -1) can be read and is clear.
    const Raster raster = image.render(PixelRect{-1, -1, 4, 4});
    EXPECT_EQ(raster.bounds(), (PixelRect{-1, -1, 4, 4}));
    EXPECT_EQ(raster.pixel(0, 0), kRed);
    EXPECT_EQ(raster.pixel(1, 1), kRed);
    EXPECT_EQ(raster.pixel(-1, -1), kClear);
    EXPECT_EQ(raster.pixel(2, 1), kClear);
}

TEST(GraphicsImageTest, LargeRenderOverlappingARasterIsExactAndClearAround)
{
    // Large enough to be copied by bands of rows on several threads, into pooled memory that
    // still holds an earlier raster's pixels.
    Raster pattern(PixelRect{0, 0, 700, 500});
    // The casts wrap at 256, but neighbouring pixels still differ, so a row or column copied to
    // the wrong place shows.
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x) pattern.setPixel(x, y, {std::uint8_t(x), std::uint8_t(y), 7, 255});
    const GraphicsImage image = GraphicsImage::fromRaster(pattern);
    // Columns -30 to 669 and rows 100 to 599 are asked for, and the pattern fills only columns 0
    // to 669 and rows 100 to 499 of them. The white raster below has the same bounds and is
    // destroyed before the render, so reused memory would show white in the uncovered strips if
    // they were not cleared.
    const PixelRect rect{-30, 100, 700, 500};
    { Raster dirty = solidRaster(rect, kWhite); }

    const Raster rendered = image.render(rect);
    for (int y = rect.y; y < rect.maxY(); ++y)
        for (int x = rect.x; x < rect.maxX(); ++x) {
            // Two bounds are enough: inside the rectangle x stays below 700 and y starts at 100.
            const Rgba8 expected = (x >= 0 && y < 500) ? pattern.pixel(x, y) : kClear;
            ASSERT_EQ(rendered.pixel(x, y), expected) << x << ", " << y;
        }
}

TEST(GraphicsImageTest, ConstantColourStaysSymbolicUntilCropped)
{
    const GraphicsImage constant = GraphicsImage::constantColor({1, 0, 0, 0.5});
    // A render without a rectangle takes its size from the extent, which a constant colour does
    // not have until it is cropped.
    EXPECT_EQ(constant.render().error(), GraphicsError::infiniteExtent);
    EXPECT_EQ(constant.pngData().error(), GraphicsError::infiniteExtent);
    EXPECT_EQ(GraphicsImage().render().error(), GraphicsError::emptyImage);

    const auto raster = constant.cropped({1, 2, 3, 4}).render();
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->bounds(), (PixelRect{1, 2, 3, 4}));
    // Red 1 at alpha 0.5 is stored premultiplied: 0.5 * 255 = 127.5, rounded to 128 in both red
    // and alpha. Pixel (3, 5) is the last column and last row of the crop.
    EXPECT_EQ(raster->pixel(3, 5), (Rgba8{128, 0, 0, 128}));
}

TEST(GraphicsImageTest, FractionalCropKeepsPixelsWhoseCentresAreInside)
{
    const GraphicsImage constant = GraphicsImage::constantColor({1, 1, 1, 1});
    const GraphicsImage image = constant.cropped({0.6, 0, 2, 1}); // centres 1.5 and 2.5 inside
    const Raster raster = image.render(PixelRect{0, 0, 4, 1});
    EXPECT_EQ(raster.pixel(0, 0), kClear);
    EXPECT_EQ(raster.pixel(1, 0), kWhite);
    EXPECT_EQ(raster.pixel(2, 0), kWhite);
    EXPECT_EQ(raster.pixel(3, 0), kClear);
}

TEST(GraphicsImageTest, PngKeepsTheBottomLeftOrientation)
{
    Raster raster(PixelRect{0, 0, 2, 3});
    raster.setPixel(0, 0, kRed);
    raster.setPixel(1, 2, kBlue);
    const auto png = GraphicsImage::fromRaster(raster).pngData();
    ASSERT_TRUE(png);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(*png, "PNG"));
    ASSERT_EQ(decoded.size(), QSize(2, 3));
    // QImage counts rows from the top, so raster row y lands on row 2 - y: red goes from (0, 0) to
    // (0, 2) and blue from (1, 2) to (1, 0).
    EXPECT_EQ(decoded.pixelColor(0, 2), QColor(255, 0, 0));
    EXPECT_EQ(decoded.pixelColor(1, 0), QColor(0, 0, 255));
    EXPECT_EQ(decoded.pixelColor(0, 0).alpha(), 0);
}

// A picture read in place gives the pixels of its converted raster, in every format, over several
// bands of rows, rendered alone or drawn over another image, opaque or not.
TEST(GraphicsImageTest, APictureReadInPlaceMatchesItsConvertedRaster)
{
    QImage source(37, 700, QImage::Format_ARGB32);
    // Alpha is 100 where x + y is a multiple of 3 and 255 elsewhere, so translucent and opaque
    // pixels alternate within a row.
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) source.setPixel(x, y, qRgba(x * 7, y % 256, 90, (x + y) % 3 ? 255 : 100));
    QImage opaque = source.convertToFormat(QImage::Format_RGB32);
    const struct {
        const char* name;
        QImage picture;
    } cases[] = {
        {"ARGB32 with alpha", source},
        {"ARGB32 opaque", opaque.convertToFormat(QImage::Format_ARGB32)},
        {"RGB32", opaque},
        {"premultiplied", source.convertToFormat(QImage::Format_ARGB32_Premultiplied)},
        {"RGBA8888 premultiplied", source.convertToFormat(QImage::Format_RGBA8888_Premultiplied)},
        {"RGB888", opaque.convertToFormat(QImage::Format_RGB888)},
        {"grayscale", opaque.convertToFormat(QImage::Format_Grayscale8)},
        {"indexed", opaque.convertToFormat(QImage::Format_Indexed8)},
        {"one bit a pixel", opaque.convertToFormat(QImage::Format_Mono)},
    };
    const GraphicsImage background = solidImage({-5, -5, 60, 800}, {0, 0, 128, 128});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GraphicsImage read = GraphicsImage::fromPicture(c.picture, 3, -2);
        const GraphicsImage converted = GraphicsImage::fromRaster(Raster::fromQImage(c.picture, 3, -2));
        ASSERT_EQ(read.extent(), converted.extent());
        // The picture covers columns 3 to 39 and rows -2 to 697. The rectangles are exactly that
        // area, one that starts left of it, one wholly inside it, and one that reaches past it on
        // all sides.
        for (const PixelRect& rect :
             {PixelRect{3, -2, 37, 700}, PixelRect{0, 100, 20, 500}, PixelRect{11, 40, 9, 300}, PixelRect{-10, -10, 60, 800}}) {
            const Raster alone = read.render(rect), expected = converted.render(rect);
            const Raster over = read.compositedOver(background).render(rect);
            const Raster expectedOver = converted.compositedOver(background).render(rect);
            for (int y = rect.y; y < rect.maxY(); ++y)
                for (int x = rect.x; x < rect.maxX(); ++x) {
                    ASSERT_EQ(alone.pixel(x, y), expected.pixel(x, y)) << x << ", " << y;
                    ASSERT_EQ(over.pixel(x, y), expectedOver.pixel(x, y)) << x << ", " << y;
                }
        }
    }
}

} // namespace
} // namespace corvane
