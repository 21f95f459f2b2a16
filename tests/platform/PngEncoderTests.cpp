/*
 * Compares the PNG encoder with Qt's own writer by decoding both outputs to straight RGBA8 and
 * comparing pixels, since two valid files may differ in their bytes. Input images are random but
 * repeatable, and a small chunk parser confirms the file structure and exposes the header and the
 * compressed stream to the tests. Further tests cover input by rows, a second decoder, density,
 * moved images, the size limit and errors.
 */
#include "platform/graphics/PngEncoder.h"

#include "tests/platform/MediaDecoding.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <QBuffer>
#include <QImageWriter>
#include <QRandomGenerator>

#include <string>
#include <vector>

namespace corvane {
namespace {

// An image of random pixels in the format; the alphas are drawn from the list, and premultiplied
// formats keep every component within its alpha.
QImage randomImage(int width, int height, QImage::Format format, const std::vector<int>& alphas, quint32 seed = 1)
{
    // A fixed seed gives the same pixels on each run, so a failure can be repeated.
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGBA8888);
    const bool premultiplied = format == QImage::Format_RGBA8888_Premultiplied
                               || format == QImage::Format_ARGB32_Premultiplied;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int alpha = alphas[random.bounded(static_cast<quint32>(alphas.size()))];
            // The upper bound of bounded() is exclusive, hence limit + 1. With alpha 3 a
            // premultiplied component is 0 to 3; with alpha 0 it can only be 0.
            const int limit = premultiplied ? alpha : 255;
            for (int c = 0; c < 3; ++c) row[4 * x + c] = static_cast<std::uint8_t>(random.bounded(limit + 1));
            row[4 * x + 3] = static_cast<std::uint8_t>(alpha);
        }
    }
    if (format == QImage::Format_RGBA8888) return image;
    // Premultiplied components are taken as they are drawn.
    if (premultiplied) image.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
    // Starting from the matching alpha kind, this step only reorders bytes for premultiplied
    // ARGB32; from straight RGBA it would multiply the components by alpha a second time.
    return image.convertToFormat(format);
}

// The reference file. The check is an EXPECT because ASSERT cannot be used in a function that
// returns a value.
QByteArray qtPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// The straight RGBA8 pixels Qt's reader decodes.
QImage decoded(const QByteArray& png)
{
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGBA8888);
}

struct Chunk {
    std::string type;
    QByteArray data;
};

// The chunks of a PNG, after checking its signature and every chunk's CRC; none when either fails.
std::optional<std::vector<Chunk>> chunksOf(const QByteArray& png)
{
    // Eight signature bytes come first, so the first chunk starts at offset 8.
    if (!png.startsWith("\x89PNG\r\n\x1a\n")) return std::nullopt;
    std::vector<Chunk> chunks;
    qsizetype at = 8;
    const auto word = [&png](qsizetype offset) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(png.constData()) + offset;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. The length counts the
    // data alone, hence the 12 extra bytes: a header chunk with 13 bytes of data at offset 8 is
    // followed by the next chunk at 33.
    while (at + 12 <= png.size()) {
        const qsizetype length = word(at);
        if (at + 12 + length > png.size()) return std::nullopt;
        // The CRC covers the type and the data but not the length field, so it starts at + 4 and
        // runs over length + 4 bytes.
        const std::uint32_t crc = libdeflate_crc32(0, png.constData() + at + 4, static_cast<std::size_t>(length + 4));
        if (crc != word(at + 8 + length)) return std::nullopt;
        chunks.push_back({png.mid(at + 4, 4).toStdString(), png.mid(at + 8, length)});
        at += 12 + length;
    }
    // The walk has to end exactly at the end of the file with IEND, so trailing bytes or a missing
    // end chunk are refused too.
    if (at != png.size() || chunks.empty() || chunks.back().type != "IEND") return std::nullopt;
    return chunks;
}

// The colour type of a PNG's header: 2 for RGB, 6 for RGBA.
int colourType(const std::vector<Chunk>& chunks)
{
    // The header data holds width and height in 4 bytes each, then the bit depth, which puts the
    // colour type at index 9. The first chunk must be that header.
    return static_cast<std::uint8_t>(chunks.front().data[9]);
}

const PngRowFilter kFilters[]
    = {PngRowFilter::none, PngRowFilter::sub, PngRowFilter::up, PngRowFilter::adaptive};

// The image with its last pixel made translucent.
QImage withLastPixelTranslucent(QImage image)
{
    // The image is passed by value and scanLine detaches it, so the caller's pixels stay as they
    // were. Colour components equal to the alpha keep the pixel valid as premultiplied data.
    std::uint8_t* pixel = image.scanLine(image.height() - 1) + 4 * (image.width() - 1);
    pixel[0] = pixel[1] = pixel[2] = pixel[3] = 200;
    return image;
}

TEST(PngEncoderTest, DecodesToThePixelsOfQtsWriter)
{
    const std::vector<int> opaque{255};
    // Small alphas make the division back to straight colour coarse: at alpha 1 a component can
    // only be 0 or 1, which becomes 0 or 255. Rounding that differs from Qt's would show up here.
    const std::vector<int> translucent{0, 1, 2, 3, 17, 64, 127, 128, 200, 254, 255};
    const struct {
        const char* name;
        QImage image;
        int colourType;
    } cases[] = {
        {"opaque", randomImage(37, 29, QImage::Format_RGBA8888_Premultiplied, opaque), 2},
        {"translucent", randomImage(37, 29, QImage::Format_RGBA8888_Premultiplied, translucent), 6},
        {"fully transparent", randomImage(16, 16, QImage::Format_RGBA8888_Premultiplied, {0}), 6},
        {"one pixel", randomImage(1, 1, QImage::Format_RGBA8888_Premultiplied, {77}), 6},
        {"odd width", randomImage(3, 5, QImage::Format_RGBA8888_Premultiplied, translucent), 6},
        {"tall", randomImage(1, 40000, QImage::Format_RGBA8888_Premultiplied, translucent), 6},
        {"wide", randomImage(40000, 2, QImage::Format_RGBA8888_Premultiplied, translucent), 6},
        // Large enough to be filtered in bands on several threads.
        {"large translucent", randomImage(613, 509, QImage::Format_RGBA8888_Premultiplied, translucent), 6},
        {"large opaque", randomImage(613, 509, QImage::Format_RGBA8888_Premultiplied, opaque), 2},
        {"large, translucent in its last pixel only",
         withLastPixelTranslucent(randomImage(613, 509, QImage::Format_RGBA8888_Premultiplied, opaque)), 6},
        // Other formats go through Qt's conversion first.
        {"straight RGBA", randomImage(37, 29, QImage::Format_RGBA8888, translucent), 6},
        {"straight ARGB32", randomImage(37, 29, QImage::Format_ARGB32, translucent), 6},
        {"premultiplied ARGB32", randomImage(37, 29, QImage::Format_ARGB32_Premultiplied, translucent), 6},
        {"RGB32", randomImage(37, 29, QImage::Format_RGB32, opaque), 2},
        {"grayscale", randomImage(37, 29, QImage::Format_Grayscale8, opaque), 2},
    };
    for (const auto& c : cases) {
        // The expectation is Qt's file read back, not the source image, so both sides have gone
        // through the same conversion to straight alpha.
        const QImage expected = decoded(qtPng(c.image));
        for (const PngRowFilter filter : kFilters) {
            PngEncodingOptions options;
            options.filter = filter;
            const auto png = encodePng(c.image, options);
            ASSERT_TRUE(png) << c.name;
            const auto chunks = chunksOf(*png);
            ASSERT_TRUE(chunks) << c.name;
            EXPECT_EQ(colourType(*chunks), c.colourType) << c.name;
            EXPECT_TRUE(decoded(*png) == expected) << c.name << ", filter " << static_cast<int>(filter);
        }
    }
}

TEST(PngEncoderTest, RowsAreReadTopDownThroughTheSource)
{
    // A bottom-up buffer, as a raster keeps its rows: the source flips it without a copy.
    const QImage image = randomImage(300, 400, QImage::Format_RGBA8888_Premultiplied, {0, 90, 255});
    const QImage flipped = image.mirrored(false, true);
    const auto png = encodePng(
        flipped.width(), flipped.height(), [&flipped](int y) { return flipped.constScanLine(flipped.height() - 1 - y); },
        PngInputAlpha::premultiplied);
    ASSERT_TRUE(png);
    EXPECT_TRUE(decoded(*png) == decoded(qtPng(image)));
}

TEST(PngEncoderTest, FFmpegDecodesTheSamePixels)
{
    for (const QImage& image : {randomImage(101, 67, QImage::Format_RGBA8888_Premultiplied, {0, 50, 255}),
                                randomImage(101, 67, QImage::Format_RGBA8888_Premultiplied, {255})}) {
        const auto png = encodePng(image);
        ASSERT_TRUE(png);
        const auto media = testing::decodeMedia(std::vector<std::uint8_t>(png->begin(), png->end()));
        ASSERT_TRUE(media);
        ASSERT_EQ(media->frames.size(), 1u);
        const QImage expected = decoded(qtPng(image));
        // Rows of four-byte pixels need no padding to Qt's 4-byte alignment, so the image's bytes
        // can be compared as one continuous block.
        EXPECT_EQ(media->frames[0].rgba,
                  std::vector<std::uint8_t>(expected.constBits(), expected.constBits() + expected.sizeInBytes()));
    }
}

TEST(PngEncoderTest, WritesTheImagesDensity)
{
    QImage image = randomImage(4, 4, QImage::Format_RGBA8888_Premultiplied, {255});
    // The two densities differ so that swapped axes would fail the test.
    image.setDotsPerMeterX(5669);
    image.setDotsPerMeterY(2835);
    const auto png = encodePng(image);
    ASSERT_TRUE(png);
    const QImage read = QImage::fromData(*png, "PNG");
    EXPECT_EQ(read.dotsPerMeterX(), 5669);
    EXPECT_EQ(read.dotsPerMeterY(), 2835);
}

// An image given up is encoded to the same bytes as one lent.
TEST(PngEncoderTest, AnImageGivenUpGivesTheSameFile)
{
    QImage picture(300, 260, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(QColor(20, 120, 220, 128));
    picture.setPixelColor(17, 9, QColor(255, 0, 0));
    const auto lent = encodePng(picture);
    ASSERT_TRUE(lent.has_value());
    // A deep copy, so that giving it up leaves the picture behind the first encoding untouched.
    QImage copy = picture.copy();
    const auto given = encodePng(std::move(copy));
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(*given, *lent);
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // Here the image given up still shares its pixels with grey, and its format needs a
    // conversion.
    EXPECT_EQ(encodePng(QImage(grey)).value(), encodePng(grey).value());
}

// Under a limit the PNG holds the same pixels; past it the encoding stops with overLimit. A limit
// one byte short of the stream's own size is past it, the size itself is not.
TEST(PngEncoderTest, ALimitOfCompressedBytesRefusesOnlyWhatPassesIt)
{
    const QImage noise = randomImage(300, 200, QImage::Format_RGBA8888, {255, 128, 0});
    PngEncodingOptions limited;
    // The raw pixels take 300 * 200 * 4 = 240000 bytes, so this limit is far out of reach and the
    // result serves as the reference.
    limited.maximumCompressedBytes = 10 * 1024 * 1024;
    const auto png = encodePng(noise, limited);
    ASSERT_TRUE(png);
    // The source is already straight RGBA, so it must come back exactly, including the colours
    // under alpha 0.
    EXPECT_EQ(decoded(*png), noise);
    const auto chunks = chunksOf(*png);
    ASSERT_TRUE(chunks);
    // The limit applies to the compressed data, so only the IDAT payloads are added up, without
    // their 12 bytes of framing or the other chunks.
    std::size_t stream = 0;
    for (const Chunk& chunk : *chunks)
        if (chunk.type == "IDAT") stream += static_cast<std::size_t>(chunk.data.size());
    // A limit equal to the stream's size must give the same bytes as the roomy one. Zero is a real
    // limit that refuses the image, not a sign for no limit.
    for (const std::size_t limit : {stream, stream - 1, std::size_t(1000), std::size_t(0)}) {
        SCOPED_TRACE(limit);
        limited.maximumCompressedBytes = limit;
        const auto bounded = encodePng(noise, limited);
        if (limit >= stream)
            EXPECT_EQ(bounded.value(), *png);
        else
            EXPECT_EQ(bounded.error(), PngEncodingError::overLimit);
    }
}

TEST(PngEncoderTest, Errors)
{
    // The pixel is static so that the returned pointer stays valid after the call.
    const auto row = [](int) { static const std::uint8_t pixel[4] = {}; return pixel; };
    EXPECT_EQ(encodePng(QImage()).error(), PngEncodingError::emptyImage);
    EXPECT_EQ(encodePng(0, 5, row, PngInputAlpha::premultiplied).error(), PngEncodingError::emptyImage);
    EXPECT_EQ(encodePng(5, -1, row, PngInputAlpha::premultiplied).error(), PngEncodingError::emptyImage);
    PngEncodingOptions unknownLevel;
    // libdeflate's levels end at 12. The 1 by 1 source is valid, so the level alone causes the
    // error.
    unknownLevel.compressionLevel = 13;
    EXPECT_EQ(encodePng(1, 1, row, PngInputAlpha::premultiplied, unknownLevel).error(),
              PngEncodingError::compressionFailed);
}

} // namespace
} // namespace corvane
