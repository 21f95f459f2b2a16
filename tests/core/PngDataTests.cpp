/*
 * Checks that pngData loses nothing on the way to PNG and back, for straight 8-bit pixels with
 * alpha and for 16-bit channels.
 */
#include "CorvaneCore/imaging/PngData.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

namespace corvane {
namespace {

TEST(PngData, KeepsTranslucentPixelsOfStraightImages)
{
    // A picture read from a file comes straight, not premultiplied: its colours under low alpha
    // must not be rounded through premultiplication.
    QImage picture(2, 1, QImage::Format_ARGB32);
    // At alpha 3, premultiplying would store red 200 as 2, which comes back as 170.
    picture.setPixel(0, 0, qRgba(200, 10, 90, 3));
    picture.setPixel(1, 0, qRgba(17, 250, 33, 255));
    const auto png = pngData(picture);
    ASSERT_TRUE(png);
    const QImage read = QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(read.pixel(0, 0), qRgba(200, 10, 90, 3));
    EXPECT_EQ(read.pixel(1, 0), qRgba(17, 250, 33, 255));
}

TEST(PngData, SixteenBitImagesKeepTheirDepth)
{
    QImage deep(3, 2, QImage::Format_RGBA64);
    // Both bytes of these channel values differ, except in the third and the alpha, so a detour
    // through 8 bits would show: 0x1234 would return as 0x1212.
    deep.fill(QColor::fromRgba64(0x1234, 0xfedc, 0x0101, 0xffff));
    deep.setPixelColor(1, 1, QColor::fromRgba64(0x8001, 0x7ffe, 0x0003, 0x4321));
    const auto png = pngData(deep);
    ASSERT_TRUE(png);
    const QImage read = QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_RGBA64);
    EXPECT_EQ(read.pixelColor(0, 0).rgba64(), QColor::fromRgba64(0x1234, 0xfedc, 0x0101, 0xffff).rgba64());
    EXPECT_EQ(read.pixelColor(1, 1).rgba64(), QColor::fromRgba64(0x8001, 0x7ffe, 0x0003, 0x4321).rgba64());
}

} // namespace
} // namespace corvane
