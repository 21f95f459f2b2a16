/*
 * Decodes a PNG held in memory into a smaller premultiplied image, averaging blocks of pixels
 * while libpng delivers one row at a time. decodePngShrunk owns a single ShrinkingRead, through
 * which libpng finds both its input bytes and the place for its error text. Under readShrunk's
 * jump target, readAll checks the header, sets up the transforms and passes each row to add, which
 * sums it per block until finishBlocks writes an output row. An error raised by libpng or by the
 * checks here goes through pngFailed back to readShrunk.
 */
#include "platform/graphics/PngShrinkingReader.h"

#include "platform/graphics/GraphicsGeometry.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace corvane {
namespace {

// 8 + 4 + 4 + 4 + 4 bytes, then four single bytes, make 28.
constexpr int ihdrInterlaceOffset = 28; // signature, chunk length and type, size, depth, type, methods

// The bytes are borrowed and must outlive the read. offset never passes size, so size - offset
// cannot wrap.
struct PngBytesSource {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0;
};

enum class ShrinkOutcome { read, damaged, tooLarge };

// What lasts across libpng's long jumps: it is made before the jump's target and only changed
// through this reference inside it.
struct ShrinkingRead {
    PngBytesSource source;
    int factor = 1;
    std::string error;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<unsigned char> row;
    // Per block of the row of blocks being read: premultiplied red, green and blue, and alpha.
    std::vector<std::uint64_t> sums;
    QImage shrunk;

    // Rounds up: a width of 10 with factor 4 gives 13 / 4 = 3 blocks, the last 2 pixels wide.
    int blocksAcross() const { return static_cast<int>((width + factor - 1) / factor); }
    int blocksDown() const { return static_cast<int>((height + factor - 1) / factor); }

    // Needs width and height from the header. False means that the image could not be created,
    // which readAll reports as tooLarge.
    bool prepare()
    {
        shrunk = QImage(blocksAcross(), blocksDown(), QImage::Format_RGBA8888_Premultiplied);
        if (shrunk.isNull()) return false;
        row.assign(static_cast<std::size_t>(width) * 4, 0);
        sums.assign(static_cast<std::size_t>(blocksAcross()) * 4, 0);
        return true;
    }

    // Rows must come in order from the top, because one set of sums serves each row of blocks in
    // turn.
    void add(png_uint_32 y)
    {
        const unsigned char* pixel = row.data();
        for (int block = 0; block < blocksAcross(); ++block) {
            std::uint64_t* sum = &sums[static_cast<std::size_t>(block) * 4];
            const png_uint_32 columns = std::min<png_uint_32>(factor, width - static_cast<png_uint_32>(block) * factor);
            for (png_uint_32 column = 0; column < columns; ++column, pixel += 4) {
                const unsigned alpha = pixel[3];
                // Weighting by alpha keeps the hidden colour of transparent pixels out of the
                // average.
                sum[0] += pixel[0] * alpha;
                sum[1] += pixel[1] * alpha;
                sum[2] += pixel[2] * alpha;
                sum[3] += alpha;
            }
        }
        // With height 10 and factor 4, blocks finish at y = 3, 7 and 9, the last with 9 % 4 + 1 =
        // 2 rows.
        if ((y + 1) % factor == 0 || y + 1 == height) finishBlocks(y / factor, y % factor + 1);
    }

    // Writes the averages of the row of blocks `blockRow`, `rows` high, and starts the next.
    void finishBlocks(png_uint_32 blockRow, png_uint_32 rows)
    {
        uchar* out = shrunk.scanLine(static_cast<int>(blockRow));
        for (int block = 0; block < blocksAcross(); ++block, out += 4) {
            std::uint64_t* sum = &sums[static_cast<std::size_t>(block) * 4];
            const std::uint64_t columns = std::min<png_uint_32>(factor, width - static_cast<png_uint_32>(block) * factor);
            const std::uint64_t count = columns * rows;
            // The sums hold colour times alpha, hence the extra 255 in the divisor; adding half
            // the divisor rounds to nearest. Two opaque pixels of red 200 and two transparent ones
            // give (102000 + 510) / 1020 = 100, with alpha (510 + 2) / 4 = 128.
            for (int channel = 0; channel < 3; ++channel)
                out[channel] = static_cast<uchar>((sum[channel] + 255 * count / 2) / (255 * count));
            out[3] = static_cast<uchar>((sum[3] + count / 2) / count);
            std::fill(sum, sum + 4, 0);
        }
    }
};

void readPngBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngBytesSource*>(png_get_io_ptr(png));
    // Comparing with what is left, not adding length to offset, cannot overflow. png_error does
    // not return, so the copy below stays in range.
    if (length > source->size - source->offset) png_error(png, "Read beyond end of data");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// libpng requires that its error handler not return. The message is copied before the jump, as it
// may lie in a stack frame that the jump discards.
[[noreturn]] void pngFailed(png_structp png, png_const_charp message)
{
    static_cast<ShrinkingRead*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

// An empty handler replaces libpng's default, which prints warnings to stderr.
void pngWarned(png_structp, png_const_charp) {}

// 8-bit RGBA with straight alpha in the sRGB curve, set up as libpng's simplified reader sets it
// up, so that colours come out as decodeImage gives them: 16-bit samples without a gamma of
// their own count as linear.
void setUpRgba8(png_structp png, png_infop info)
{
    const int colorType = png_get_color_type(png, info);
    const bool sixteenBits = png_get_bit_depth(png, info) == 16;
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    // The order matters: the first call also supplies the file gamma where the PNG has none, and
    // the second changes only the output curve. With the second alone, 16-bit samples without a
    // gamma would be taken as sRGB.
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, sixteenBits ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    if (sixteenBits) png_set_scale_16(png);
    if (!alpha) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
}

// The reading itself. libpng leaves it by a long jump on failure: nothing here needs its
// destructor run.
ShrinkOutcome readAll(png_structp png, png_infop info, ShrinkingRead& reading)
{
    png_set_read_fn(png, &reading.source, readPngBytes);
    png_read_info(png, info);
    reading.width = png_get_image_width(png, info);
    reading.height = png_get_image_height(png, info);
    // Multiplied as doubles, since 65536 × 65536 would wrap to 0 in 32 bits. Checked before any
    // buffer is sized from the header.
    if (static_cast<double>(reading.width) * reading.height > static_cast<double>(maximumRasterArea))
        return ShrinkOutcome::tooLarge;
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) png_error(png, "Interlaced rows cannot be shrunk");
    setUpRgba8(png, info);
    // Must follow the transforms, so that the row size checked next describes the converted rows.
    png_read_update_info(png, info);
    // png_read_row writes this many bytes into a row buffer of width * 4.
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(reading.width) * 4)
        png_error(png, "Unexpected row size");
    if (!reading.prepare()) return ShrinkOutcome::tooLarge;
    for (png_uint_32 y = 0; y < reading.height; ++y) {
        png_read_row(png, reading.row.data(), nullptr);
        reading.add(y);
    }
    return ShrinkOutcome::read;
}

// Whatever fails inside libpng comes back here.
ShrinkOutcome readShrunk(png_structp png, png_infop info, ShrinkingRead& reading)
{
    // setjmp's frame must still be active when libpng jumps, so readAll runs inside this function.
    if (setjmp(png_jmpbuf(png))) return ShrinkOutcome::damaged;
    return readAll(png, info, reading);
}

} // namespace

bool isInterlacedPng(const QByteArray& bytes)
{
    static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size test comes first and keeps both later reads in range; shorter bytes give false.
    return bytes.size() > ihdrInterlaceOffset
        && std::equal(signature, signature + 8, reinterpret_cast<const unsigned char*>(bytes.constData()))
        && bytes[ihdrInterlaceOffset] != 0;
}

std::expected<QImage, ImageDecodingError> decodePngShrunk(const QByteArray& bytes, int factor)
{
    ShrinkingRead reading;
    reading.source = {reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
    // A factor of 0 would divide by zero in blocksAcross; 1 keeps the full size.
    reading.factor = std::max(1, factor);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, pngFailed, pngWarned);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is null when either creation failed, and destroying a null read struct does nothing.
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::unexpected(ImageDecodingError{ImageDecodingError::Code::tooLarge, {}});
    }
    const ShrinkOutcome outcome = readShrunk(png, info, reading);
    // Reached after a normal return and after a jump alike, so libpng's structures are freed on
    // both paths.
    png_destroy_read_struct(&png, &info, nullptr);
    switch (outcome) {
    case ShrinkOutcome::read: return std::move(reading.shrunk);
    case ShrinkOutcome::tooLarge: return std::unexpected(ImageDecodingError{ImageDecodingError::Code::tooLarge, {}});
    case ShrinkOutcome::damaged: break;
    }
    return std::unexpected(ImageDecodingError{ImageDecodingError::Code::damaged, std::move(reading.error)});
}

} // namespace corvane
