#pragma once

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace corvane {

// Why pixels could not be encoded as PNG.
enum class PngEncodingError {
    emptyImage,        // no pixels: the width or the height is not positive
    tooLarge,          // the rows or their compressed form do not fit in memory
    compressionFailed, // the compressor gave no output
    overLimit,         // the compressed rows pass the caller's limit
};

std::string errorDescription(PngEncodingError error);
std::optional<std::string> errorFailureReason(PngEncodingError error);

// What the colour components of the input pixels are.
enum class PngInputAlpha {
    premultiplied, // RGBA8 premultiplied by alpha, as the graphics layer keeps pixels
    straight,      // RGBA8 not premultiplied, written as they are
};

// The per-row prediction filter written before compression.
enum class PngRowFilter {
    none,
    sub,      // the pixel to the left
    up,       // the pixel above
    adaptive, // per row, whichever of the above is likely to compress best
};

// How the encoder filters and compresses. The defaults were chosen by measuring screenshots and
// code snapshots (bench/PngEncodeBench.cpp): against Qt's writer they took a quarter to a third of
// its time for files 1-8% smaller. Levels 4 and 5 save up to a third of that time but make framed
// screenshots 6-7% larger than Qt's; levels 7 to 9 take up to five times as long for files at most
// 6% smaller.
struct PngEncodingOptions {
    PngRowFilter filter = PngRowFilter::adaptive;
    int compressionLevel = 6;                          // libdeflate's level, 0 (stored) ... 12
    std::optional<std::pair<int, int>> pixelsPerMetre; // across and down; written as pHYs when set
    // The most bytes the compressed rows may take: past it, encoding stops with overLimit as soon
    // as they pass it, having compressed only the rows before. The rows are then compressed a
    // slice at a time by zlib (at most its level 9), which is slower than the whole at once.
    std::optional<std::size_t> maximumCompressedBytes;
};

// Row y of the image counted from the top: width RGBA8 pixels. It is called from several threads
// at once, for each row at least once, and the bytes must stay put until the same thread asks for
// another row (a row may be made in a buffer of the thread's own).
using PngRowSource = std::function<const std::uint8_t*(int y)>;

// The PNG of width × height pixels read row by row: 8-bit RGB when every pixel is opaque and RGBA
// otherwise, not interlaced. Premultiplied pixels are divided by alpha exactly as Qt's own
// conversion divides them, so that decoders read the same straight pixels as from Qt's writer.
std::expected<QByteArray, PngEncodingError> encodePng(int width, int height, const PngRowSource& rows,
                                                      PngInputAlpha alpha, const PngEncodingOptions& options = {});

// The image as PNG. RGBA8888 images, premultiplied or not, are read in place, and 32-bit ARGB
// ones (RGB32 and ARGB32, premultiplied or not) a row at a time, with no copy of the whole; other
// formats are first converted by Qt to straight RGBA8888, as Qt's writer converts them (formats
// deeper than 8 bits a component lose that depth). The image's density is written as its pHYs.
std::expected<QByteArray, PngEncodingError> encodePng(const QImage& image, PngEncodingOptions options = {});
// The same of an image given up: it is released once its rows are read, before compressing.
std::expected<QByteArray, PngEncodingError> encodePng(QImage&& image, PngEncodingOptions options = {});

} // namespace corvane
