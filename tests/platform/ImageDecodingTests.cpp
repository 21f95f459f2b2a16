#include "platform/graphics/ImageDecoding.h"

#include "tests/platform/StandardErrorText.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace corvane {
namespace {

QByteArray encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// Damaged PNGs are reported, never printed (libpng prints its errors itself under Qt's reader);
// sound pictures read as Qt reads them.
TEST(ImageDecoding, ReportsDamagedPngsWithoutPrintingAndReadsSoundPictures)
{
    QImage picture(24, 16, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 120, 180));
    picture.setPixelColor(3, 5, QColor(255, 0, 0, 255));
    const QByteArray png = encoded(picture, "PNG");
    QByteArray badHeader = png;
    badHeader[29] = char(badHeader[29] ^ 0x55); // the header chunk's checksum
    QByteArray badData = png;
    badData[png.size() - 20] = char(badData[png.size() - 20] ^ 0x55);

    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<ImageDecodingError::Code> error;
    } cases[] = {
        {"sound png", png, std::nullopt},
        {"jpeg", encoded(picture.convertToFormat(QImage::Format_RGB32), "JPG"), std::nullopt},
        {"bad header checksum", badHeader, ImageDecodingError::Code::damaged},
        {"damaged data", badData, ImageDecodingError::Code::damaged},
        {"cut short", png.left(png.size() - 20), ImageDecodingError::Code::damaged},
        {"signature only", png.left(8), ImageDecodingError::Code::damaged},
        {"text", QByteArray("int main() {}\n"), ImageDecodingError::Code::notAPicture},
        {"nothing", QByteArray(), ImageDecodingError::Code::notAPicture},
    };
    StandardErrorText standardError;
    for (const auto& c : cases) {
        const auto decoded = decodeImage(c.bytes);
        ASSERT_EQ(decoded.has_value(), !c.error.has_value()) << c.name;
        if (c.error) {
            EXPECT_EQ(decoded.error().code, *c.error) << c.name;
            if (*c.error == ImageDecodingError::Code::damaged) {
                EXPECT_TRUE(errorFailureReason(decoded.error())) << c.name;
            }
        }
    }
    EXPECT_EQ(standardError.text(), "");

    const QImage read = decodeImage(png).value();
    ASSERT_EQ(read.size(), picture.size());
    const QImage expected = QImage::fromData(png).convertToFormat(QImage::Format_RGBA8888);
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGBA8888), expected);
    EXPECT_NE(errorFailureReason(decodeImage(badHeader).error())->find("CRC"), std::string::npos);
}

// A smooth picture with alpha, which any fair shrinking gives alike: red across, green down, blue
// and alpha along the diagonal.
QImage smoothPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, QColor(255 * x / (width - 1), 255 * y / (height - 1),
                                               255 * (x + y) / (width + height - 2), 64 + 191 * x / (width - 1)));
    return picture;
}

int largestDifference(const QImage& one, const QImage& other)
{
    const QImage a = one.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QImage b = other.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.bytesPerLine(); ++x) largest = std::max(largest, std::abs(a.scanLine(y)[x] - b.scanLine(y)[x]));
    return largest;
}

// A picture read for a smaller view comes at the smallest size that covers the view, and shows
// what the whole picture shrunk to that size shows, in every kind of PNG the shrinking reader
// reads itself (colours as the whole reader gives them, 16-bit samples included) and through Qt's
// readers.
TEST(ImageDecoding, ReadsAPictureAtTheSizeThatCoversAView)
{
    const QImage smooth = smoothPicture(203, 151);
    QImage palette = smooth.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const struct {
        const char* name;
        QByteArray bytes;
        QSize shown;
        QSize read;
        int tolerance = 12; // the two shrinkings' filters differ, most where colours change
    } cases[] = {
        {"rgba", encoded(smooth, "PNG"), {40, 20}, {40, 30}},
        {"rgb", encoded(smooth.convertToFormat(QImage::Format_RGB32), "PNG"), {20, 45}, {61, 45}},
        {"gray", encoded(smooth.convertToFormat(QImage::Format_Grayscale8), "PNG"), {30, 30}, {41, 30}},
        {"16-bit rgba", encoded(smooth.convertToFormat(QImage::Format_RGBA64), "PNG"), {50, 10}, {50, 38}},
        {"palette, in bands", encoded(palette, "PNG"), {25, 25}, {34, 25}, 40},
        {"less than half as large", encoded(smooth, "PNG"), {150, 120}, {162, 120}},
        {"as large as shown", encoded(smooth, "PNG"), {203, 100}, {203, 151}},
        {"shown larger", encoded(smooth, "PNG"), {400, 400}, {203, 151}},
        {"shown nowhere", encoded(smooth, "PNG"), {}, {203, 151}},
        {"jpeg", encoded(smooth.convertToFormat(QImage::Format_RGB32), "JPG"), {40, 20}, {40, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = decodeImageCovering(c.bytes, c.shown);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->storedSize, QSize(203, 151));
        ASSERT_EQ(read->picture.size(), c.read);
        const QImage whole = decodeImage(c.bytes).value();
        const QImage shrunk = whole.scaled(c.read, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LE(largestDifference(read->picture, shrunk), c.tolerance);
    }
}

// The shrinking reader reports damage as the whole reader does, without printing it, and refuses
// what that one refuses.
TEST(ImageDecoding, ReportsDamagedPngsReadForAView)
{
    const QByteArray png = encoded(smoothPicture(203, 151), "PNG");
    QByteArray badData = png;
    badData[png.size() / 2] = char(badData[png.size() / 2] ^ 0x55);
    const struct {
        const char* name;
        QByteArray bytes;
        ImageDecodingError::Code error;
    } cases[] = {
        {"damaged data", badData, ImageDecodingError::Code::damaged},
        {"cut short", png.left(png.size() / 2), ImageDecodingError::Code::damaged},
        {"text", QByteArray("int main() {}\n"), ImageDecodingError::Code::notAPicture},
    };
    StandardErrorText standardError;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = decodeImageCovering(c.bytes, {20, 20});
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().code, c.error);
    }
    EXPECT_EQ(standardError.text(), "");
}

} // namespace
} // namespace corvane
