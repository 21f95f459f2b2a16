#include "platform/graphics/Raster.h"

#include "tests/platform/GraphicsTestSupport.h"

#include <QColor>

namespace corvane {
namespace {

TEST(RasterTest, CanvasOriginIsTheBottomLeftOfTheQImage)
{
    Raster raster(PixelRect{10, 20, 3, 2});
    raster.setPixel(10, 20, kRed);  // canvas bottom left
    raster.setPixel(12, 21, kBlue); // canvas top right
    const QImage image = raster.toQImage();
    ASSERT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixelColor(0, 1), QColor(255, 0, 0)); // QImage bottom left
    EXPECT_EQ(image.pixelColor(2, 0), QColor(0, 0, 255)); // QImage top right
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

TEST(RasterTest, FromQImageFlipsOnceAndKeepsThePlacement)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(0, 0, QColor(0, 255, 0));          // top left
    image.setPixelColor(1, 1, QColor(255, 0, 0, 128));     // bottom right, half transparent
    const Raster raster = Raster::fromQImage(image, -5, 7);
    EXPECT_EQ(raster.bounds(), (PixelRect{-5, 7, 2, 2}));
    EXPECT_EQ(raster.pixel(-5, 8), kGreen);
    EXPECT_EQ(raster.pixel(-4, 7), (Rgba8{128, 0, 0, 128})); // premultiplied
    EXPECT_EQ(raster.pixel(-5, 7), kClear);
    EXPECT_EQ(raster.pixel(0, 0), kClear); // outside the bounds
    // And back: the round trip is exact.
    EXPECT_EQ(raster.toQImage(), image.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
}

// An image given up gives the same raster as one lent, whatever its format, and a raster given
// up gives the same image as one lent.
TEST(RasterTest, ImagesGivenUpConvertAsImagesLent)
{
    QImage straight(7, 5, QImage::Format_RGBA8888);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) straight.setPixelColor(x, y, QColor(30 * x, 40 * y, 200, 60 + 30 * y));
    for (const QImage& image : {straight, straight.convertToFormat(QImage::Format_ARGB32),
                                straight.convertToFormat(QImage::Format_RGBA8888_Premultiplied)}) {
        const Raster lent = Raster::fromQImage(image, 3, -2);
        QImage copy = image.copy();
        const Raster given = Raster::fromQImage(std::move(copy), 3, -2);
        ASSERT_EQ(given.bounds(), lent.bounds());
        for (int y = -2; y < 3; ++y)
            for (int x = 3; x < 10; ++x) EXPECT_EQ(given.pixel(x, y), lent.pixel(x, y)) << x << "," << y;
        Raster raster = lent;
        EXPECT_EQ(std::move(raster).toQImage(), lent.toQImage());
    }
}

// A large picture is converted a band of rows at a time: every row lands in its place, in every
// format a picture comes in, the indexed ones through their colour table.
TEST(RasterTest, LargePicturesConvertBandByBandAsAWhole)
{
    QImage picture(512, 1024, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, QColor((x * 7) % 256, y % 256, (x + y) % 256, 255 - (y * 3) % 256));
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_Indexed8,
                                        QImage::Format_Grayscale8, QImage::Format_RGBA8888_Premultiplied}) {
        const QImage image = picture.convertToFormat(format);
        const QImage whole = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        EXPECT_EQ(Raster::fromQImage(image).toQImage(), whole) << format;
        QImage given = image.copy();
        EXPECT_EQ(Raster::fromQImage(std::move(given)).toQImage(), whole) << format;
    }
}

TEST(RasterTest, MatIsAViewOfTheSamePixels)
{
    Raster raster(PixelRect{0, 0, 4, 3});
    cv::Mat view = raster.mat();
    EXPECT_EQ(view.data, raster.row(0));
    EXPECT_EQ(view.rows, 3);
    EXPECT_EQ(view.cols, 4);
    view.at<cv::Vec4b>(2, 1) = cv::Vec4b(1, 2, 3, 4); // mat row 2 is canvas y 2, the top
    EXPECT_EQ(raster.pixel(1, 2), (Rgba8{1, 2, 3, 4}));
}

TEST(RasterTest, PremultipliedColours)
{
    const struct {
        RgbaColor color;
        Rgba8 expected;
    } cases[] = {
        {{1, 1, 1, 1}, kWhite},
        {{1, 0, 0, 0.5}, {128, 0, 0, 128}},
        {{0.2, 0.4, 0.6, 0}, kClear},
        {{2, -1, 0.5, 1.5}, {255, 0, 128, 255}}, // clamped
    };
    for (const auto& c : cases) EXPECT_EQ(Rgba8::premultiplied(c.color), c.expected);
}

TEST(RasterTest, CopyFromTakesOnlyTheOverlap)
{
    Raster target(PixelRect{0, 0, 4, 4});
    target.copyFrom(solidRaster({2, -1, 5, 2}, kRed));
    EXPECT_EQ(target.pixel(2, 0), kRed);
    EXPECT_EQ(target.pixel(3, 0), kRed);
    EXPECT_EQ(target.pixel(1, 0), kClear);
    EXPECT_EQ(target.pixel(2, 1), kClear);
}

} // namespace
} // namespace corvane
