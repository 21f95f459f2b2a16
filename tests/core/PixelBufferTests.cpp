/*
 * Checks that pixelBuffer draws an image, stretched to fit, into a buffer chosen in a fixed order:
 * from the pool if there is one, else the given buffer, else a new one of the image's size. The
 * result is nullopt when the image is null or no usable buffer is at hand.
 */
#include "CorvaneCore/imaging/PixelBuffer.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

QImage filled(int width, int height, QColor color, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(width, height, format);
    image.fill(color);
    return image;
}

TEST(PixelBuffer, NewBufferHasTheImageSizeAndPixels)
{
    const std::optional<QImage> buffer = pixelBuffer(filled(3, 2, Qt::red));
    ASSERT_TRUE(buffer.has_value());
    EXPECT_EQ(buffer->size(), QSize(3, 2));
    // The new buffer is RGB32 although the source is ARGB32 premultiplied.
    EXPECT_EQ(buffer->format(), QImage::Format_RGB32);
    EXPECT_EQ(buffer->pixel(2, 1), qRgb(255, 0, 0));
    EXPECT_EQ(pixelBuffer(QImage()), std::nullopt);
}

TEST(PixelBuffer, TheImageIsScaledToFillAGivenBuffer)
{
    QImage target = filled(8, 4, Qt::black, QImage::Format_RGB32);
    const std::optional<QImage> buffer = pixelBuffer(filled(1, 1, Qt::blue), nullptr, &target);
    ASSERT_TRUE(buffer.has_value());
    EXPECT_EQ(buffer->size(), QSize(8, 4));
    // Opposite corners show that the single source pixel was stretched over the whole target,
    // written through the pointer.
    EXPECT_EQ(target.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(7, 3), qRgb(0, 0, 255));
}

TEST(PixelBuffer, ThePoolWinsOverAGivenBuffer)
{
    QImage given = filled(2, 2, Qt::black, QImage::Format_RGB32);
    // The pool's 4 × 4 differs from the given 2 × 2, so the size of the result tells which buffer
    // was used.
    const PixelBufferPool pool = [] { return std::optional<QImage>(filled(4, 4, Qt::white, QImage::Format_RGB32)); };
    const std::optional<QImage> buffer = pixelBuffer(filled(2, 2, Qt::green), &pool, &given);
    ASSERT_TRUE(buffer.has_value());
    EXPECT_EQ(buffer->size(), QSize(4, 4));
    EXPECT_EQ(buffer->pixel(3, 3), qRgb(0, 255, 0));
    EXPECT_EQ(given.pixel(0, 0), qRgb(0, 0, 0));

    const PixelBufferPool empty = [] { return std::optional<QImage>(); };
    // A pool that yields nothing is a failure; there is no fallback to the given buffer, which
    // stays black.
    EXPECT_EQ(pixelBuffer(filled(2, 2, Qt::green), &empty, &given), std::nullopt);
    EXPECT_EQ(given.pixel(0, 0), qRgb(0, 0, 0));
}

TEST(PixelBuffer, ABufferOfAnotherPixelFormatIsNotDrawnInto)
{
    QImage wrong = filled(2, 2, Qt::black, QImage::Format_Grayscale8);
    EXPECT_EQ(pixelBuffer(filled(2, 2, Qt::red), nullptr, &wrong), std::nullopt);
}

} // namespace
} // namespace corvane
