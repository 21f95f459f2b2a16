/*
 * Checks a picture that starts either as encoded bytes or as a QImage and gives the other form on
 * request, converting once and keeping the result. Pixels are compared where a conversion lies
 * between the two sides, cache keys and data addresses where the point is that no second
 * conversion took place.
 */
#include "Corvane/documents/DocumentImage.h"

#include "CorvaneCore/imaging/PngData.h"

#include <QBuffer>
#include <QColor>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace corvane {
namespace {

QImage documentSample()
{
    QImage image(7, 5, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(20, 140, 220));
    image.setPixelColor(3, 2, QColor(250, 10, 10));
    return image;
}

// Both sides are brought to one format first: QImage's comparison takes pictures of different
// formats as unequal, and a decoded picture need not have the sample's format.
bool samePixels(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_ARGB32_Premultiplied) == b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(DocumentImageTest, BytesAreKeptAsGivenAndDecodedOnce)
{
    const QByteArray png = *pngData(documentSample());
    const auto image = DocumentImage::fromPng(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pngData(), png);
    const QImage first = image->image();
    EXPECT_TRUE(samePixels(first, documentSample()));
    EXPECT_EQ(image->image().cacheKey(), first.cacheKey()); // the same decoded picture, not a second decoding
}

TEST(DocumentImageTest, PictureIsEncodedOnceAndReadsBack)
{
    const auto image = DocumentImage::fromImage(documentSample());
    ASSERT_TRUE(image);
    EXPECT_TRUE(samePixels(image->image(), documentSample()));
    const auto png = image->pngData();
    ASSERT_TRUE(png);
    // Copies of a QByteArray share their data, so equal addresses mean one encoding. The variable
    // png keeps the first bytes alive, so a second encoding could not land at the same address.
    EXPECT_EQ(image->pngData()->constData(), png->constData());
    EXPECT_TRUE(samePixels(QImage::fromData(*png, "PNG"), documentSample()));
}

TEST(DocumentImageTest, NullPicturesAndUnreadableBytes)
{
    EXPECT_FALSE(DocumentImage::fromImage(QImage()));

    const auto garbage = DocumentImage::fromPng("not a picture");
    // Unreadable bytes still give an object; the failure shows only when a picture or PNG is asked
    // for.
    EXPECT_TRUE(garbage->image().isNull());
    EXPECT_EQ(garbage->pngData(), std::nullopt);

    // Bytes of another format are drawn, and given as PNG when asked.
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(documentSample().save(&buffer, "BMP"));
    }
    const auto other = DocumentImage::fromPng(bmp);
    EXPECT_TRUE(samePixels(other->image(), documentSample()));
    ASSERT_TRUE(other->pngData());
    EXPECT_TRUE(other->pngData()->startsWith("\x89PNG"));
}

TEST(DocumentImageTest, ThreadsShareOneConversion)
{
    const auto fromBytes = DocumentImage::fromPng(*pngData(documentSample()));
    const auto fromPicture = DocumentImage::fromImage(documentSample());
    // Sized before any thread starts, and each thread writes only its own index, so no lock is
    // needed; the values are read after the joins.
    std::vector<qint64> keys(8);
    std::vector<const char*> bytes(8);
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < keys.size(); ++index)
        threads.emplace_back([&, index] {
            keys[index] = fromBytes->image().cacheKey();
            bytes[index] = fromPicture->pngData()->constData();
        });
    for (auto& thread : threads) thread.join();
    for (std::size_t index = 1; index < keys.size(); ++index) {
        EXPECT_EQ(keys[index], keys[0]);
        EXPECT_EQ(bytes[index], bytes[0]);
    }
}

} // namespace
} // namespace corvane
