#include "platform/graphics/ImageDecoding.h"

#include "tests/platform/StandardErrorText.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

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

} // namespace
} // namespace corvane
