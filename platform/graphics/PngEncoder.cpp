#include "platform/graphics/PngEncoder.h"

#include "platform/graphics/RasterBufferPool.h"

#include <libdeflate.h>
#include <zlib.h>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace corvane {

std::string errorDescription(PngEncodingError error)
{
    switch (error) {
    case PngEncodingError::emptyImage: return "The image is empty.";
    case PngEncodingError::tooLarge: return "The image is too large to encode.";
    case PngEncodingError::compressionFailed: return "The image could not be compressed.";
    case PngEncodingError::overLimit: return "The image is too large to keep.";
    }
    return "Unknown PNG encoding error.";
}

std::optional<std::string> errorFailureReason(PngEncodingError error)
{
    switch (error) {
    case PngEncodingError::emptyImage: return "It has no pixels.";
    case PngEncodingError::tooLarge: return "Its rows do not fit in memory.";
    case PngEncodingError::compressionFailed: return "The compressor refused the rows.";
    case PngEncodingError::overLimit: return "Its compressed pixels take more bytes than are allowed.";
    }
    return std::nullopt;
}

namespace {

using Bytes = std::vector<std::uint8_t, PooledAllocator<std::uint8_t>>;

// Straight components by alpha (row) and premultiplied component (column). Qt divides through a
// reciprocal estimate on x86, whose rounding may differ between processors, so the table is taken
// from Qt's own conversion rather than computed: decoders then read exactly what Qt's writer gives.
const std::array<std::uint8_t, 256 * 256>& straightComponents()
{
    static const auto table = [] {
        QImage ramp(256, 256, QImage::Format_RGBA8888_Premultiplied);
        for (int alpha = 0; alpha < 256; ++alpha) {
            std::uint8_t* row = ramp.scanLine(alpha);
            for (int component = 0; component < 256; ++component) {
                const auto c = static_cast<std::uint8_t>(component);
                std::uint8_t* pixel = row + 4 * component;
                pixel[0] = pixel[1] = pixel[2] = c;
                pixel[3] = static_cast<std::uint8_t>(alpha);
            }
        }
        const QImage straight = ramp.convertToFormat(QImage::Format_RGBA8888);
        std::array<std::uint8_t, 256 * 256> values{};
        for (int alpha = 0; alpha < 256; ++alpha)
            for (int component = 0; component < 256; ++component)
                values[static_cast<std::size_t>(alpha * 256 + component)] = straight.constScanLine(alpha)[4 * component];
        return values;
    }();
    return table;
}

// The shape of the encoded rows.
struct RowLayout {
    int width = 0;
    int height = 0;
    int channels = 4;             // 3 for RGB, 4 for RGBA
    std::size_t rowBytes = 0;     // the straight components of one row
    std::size_t filteredBytes() const { return (rowBytes + 1) * static_cast<std::size_t>(height); }
};

// Splits the rows into bands run on OpenCV's threads. Small images stay on the calling thread,
// where starting threads would cost more than they save.
template <class Body>
void forEachBand(int rows, std::size_t rowBytes, int bandsPerThread, const Body& body)
{
    constexpr std::size_t kParallelBytes = std::size_t(1) << 18;
    const int threads = cv::getNumThreads();
    const int bands = std::min(rows, threads * bandsPerThread);
    if (threads <= 1 || bands <= 1 || rowBytes * static_cast<std::size_t>(rows) < kParallelBytes) {
        body(0, rows);
        return;
    }
    const auto bandStart = [rows, bands](int band) {
        return static_cast<int>(static_cast<long long>(rows) * band / bands);
    };
    cv::parallel_for_(
        cv::Range(0, bands),
        [&](const cv::Range& range) {
            for (int band = range.start; band < range.end; ++band) body(bandStart(band), bandStart(band + 1));
        },
        bands);
}

bool everyPixelOpaque(int width, int height, const PngRowSource& rows)
{
    std::atomic<bool> opaque = true;
    forEachBand(height, static_cast<std::size_t>(width) * 4, 2, [&](int begin, int end) {
        for (int y = begin; y < end && opaque.load(std::memory_order_relaxed); ++y) {
            const std::uint8_t* row = rows(y);
            unsigned alphas = 255;
            for (int x = 0; x < width; ++x) alphas &= row[4 * x + 3];
            if (alphas != 255) opaque.store(false, std::memory_order_relaxed);
        }
    });
    return opaque;
}

// The straight components of one row, as the PNG stores them.
void straightRow(const std::uint8_t* pixels, const RowLayout& layout, PngInputAlpha alpha, std::uint8_t* out)
{
    if (layout.channels == 3) {
        // Every pixel is opaque, where premultiplied and straight agree.
        for (int x = 0; x < layout.width; ++x) {
            out[3 * x] = pixels[4 * x];
            out[3 * x + 1] = pixels[4 * x + 1];
            out[3 * x + 2] = pixels[4 * x + 2];
        }
        return;
    }
    if (alpha == PngInputAlpha::straight) {
        std::memcpy(out, pixels, layout.rowBytes);
        return;
    }
    const std::uint8_t* table = straightComponents().data();
    const auto divide = [table](const std::uint8_t* p, std::uint8_t* q) {
        const unsigned a = p[3];
        const std::uint8_t* divided = table + a * 256;
        q[0] = divided[p[0]];
        q[1] = divided[p[1]];
        q[2] = divided[p[2]];
        q[3] = static_cast<std::uint8_t>(a);
    };
    // Opaque pixels, most of most images, stay as they are: four at a time.
    int x = 0;
    for (; x + 4 <= layout.width; x += 4) {
        const std::uint8_t* p = pixels + 4 * x;
        std::uint8_t* q = out + 4 * x;
        if ((p[3] & p[7] & p[11] & p[15]) == 255) {
            std::memcpy(q, p, 16);
            continue;
        }
        for (int i = 0; i < 16; i += 4) divide(p + i, q + i);
    }
    for (; x < layout.width; ++x) divide(pixels + 4 * x, out + 4 * x);
}

// PNG's filter type bytes.
enum FilterType : std::uint8_t { filterNone = 0, filterSub = 1, filterUp = 2 };

// out[i] = a[i] - b[i] (mod 256), sixteen bytes at a time: GCC's -O2 leaves the plain loop scalar.
void subtractBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t count, std::uint8_t* out)
{
    using Vector = std::uint8_t __attribute__((vector_size(16)));
    std::size_t i = 0;
    for (; i + sizeof(Vector) <= count; i += sizeof(Vector)) {
        Vector x, y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        x -= y;
        std::memcpy(out + i, &x, sizeof x);
    }
    for (; i < count; ++i) out[i] = static_cast<std::uint8_t>(a[i] - b[i]);
}

// Writes the filter type byte and the filtered row; above is the previous row's straight
// components (zeros for the first row).
void filterRow(FilterType type, const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes,
               std::size_t bpp, std::uint8_t* out)
{
    out[0] = type;
    std::uint8_t* filtered = out + 1;
    switch (type) {
    case filterNone: std::memcpy(filtered, row, bytes); break;
    case filterSub:
        std::memcpy(filtered, row, std::min(bpp, bytes));
        if (bytes > bpp) subtractBytes(row + bpp, row, bytes - bpp, filtered + bpp);
        break;
    case filterUp: subtractBytes(row, above, bytes, filtered); break;
    }
}

// c · log2(c), the common small counts from a table.
float countTimesLog(std::uint32_t count)
{
    static const auto table = [] {
        std::array<float, 4096> values{};
        for (std::size_t c = 1; c < values.size(); ++c)
            values[c] = static_cast<float>(static_cast<double>(c) * std::log2(static_cast<double>(c)));
        return values;
    }();
    if (count < table.size()) return table[count];
    return static_cast<float>(count * std::log2(static_cast<double>(count)));
}

// Byte counts in four interleaved copies: a run of one value then increments four counters in
// turn instead of waiting on one.
using ByteCounts = std::array<std::array<std::uint32_t, 256>, 4>;

// The zeroth-order entropy of the counted bytes, less a constant of their number: deflate's
// Huffman codes come close to it, so residues that score lower compress smaller.
float entropyScore(const ByteCounts& counts)
{
    using Vector = std::uint32_t __attribute__((vector_size(16)));
    float score = 0;
    for (std::size_t value = 0; value < 256; value += 4) {
        Vector total{}, part;
        for (const auto& copy : counts) {
            std::memcpy(&part, copy.data() + value, sizeof part);
            total += part;
        }
        for (int lane = 0; lane < 4; ++lane)
            if (total[lane] != 0) score -= countTimesLog(total[lane]);
    }
    return score;
}

// The filter whose residues have the least entropy. Measured on screenshots and code snapshots,
// this leaves more rows of text unfiltered than the usual smallest sum of residues, for 2-5%
// smaller code snapshots and screenshots as small. Every fourth run of 32 bytes stands for the
// row: counting them all gains under 1% at four times the cost. Paeth, tried as a fourth
// candidate, moved sizes by about 1% either way at twice the cost.
FilterType leastEntropyFilter(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::size_t bpp)
{
    constexpr std::size_t kSampleRun = 32;
    constexpr std::size_t kSampleStride = 128;
    ByteCounts none{}, sub{}, up{};
    for (std::size_t start = 0; start < bytes; start += kSampleStride) {
        const std::size_t end = std::min(bytes, start + kSampleRun);
        for (std::size_t i = start; i < end; ++i) {
            const std::uint8_t left = i >= bpp ? row[i - bpp] : 0;
            const std::size_t copy = i & 3;
            ++none[copy][row[i]];
            ++sub[copy][static_cast<std::uint8_t>(row[i] - left)];
            ++up[copy][static_cast<std::uint8_t>(row[i] - above[i])];
        }
    }
    const float noneScore = entropyScore(none), subScore = entropyScore(sub), upScore = entropyScore(up);
    if (noneScore <= subScore && noneScore <= upScore) return filterNone;
    return upScore <= subScore ? filterUp : filterSub;
}

FilterType filterType(PngRowFilter filter)
{
    switch (filter) {
    case PngRowFilter::sub: return filterSub;
    case PngRowFilter::up: return filterUp;
    case PngRowFilter::none:
    case PngRowFilter::adaptive: break;
    }
    return filterNone;
}

// The rows as the zlib stream compresses them: a filter type byte before each row's filtered
// straight components. Bands of rows are filtered on several threads; each band first makes the
// row above it, which the filters of its first row read.
void filterRows(const RowLayout& layout, const PngRowSource& rows, PngInputAlpha alpha, PngRowFilter filter,
                std::uint8_t* out)
{
    const auto bpp = static_cast<std::size_t>(layout.channels);
    forEachBand(layout.height, layout.rowBytes, 4, [&](int begin, int end) {
        std::vector<std::uint8_t> scratch(layout.rowBytes * 2);
        std::uint8_t* above = scratch.data();
        std::uint8_t* row = scratch.data() + layout.rowBytes;
        if (begin > 0 && filter != PngRowFilter::none && filter != PngRowFilter::sub)
            straightRow(rows(begin - 1), layout, alpha, above);
        for (int y = begin; y < end; ++y) {
            straightRow(rows(y), layout, alpha, row);
            const FilterType type = filter == PngRowFilter::adaptive ? leastEntropyFilter(row, above, layout.rowBytes, bpp)
                                                                     : filterType(filter);
            filterRow(type, row, above, layout.rowBytes, bpp, out + (layout.rowBytes + 1) * static_cast<std::size_t>(y));
            std::swap(above, row);
        }
    });
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// The zlib stream of the filtered rows in one piece, on one thread. Deflating bands on several
// threads with zlib (each flushed, then joined) was measured too: at the same size it was slower
// on 2 cores and no faster on 8 than libdeflate alone.
std::expected<Bytes, PngEncodingError> zlibStream(std::span<const std::uint8_t> filtered, int level)
{
    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(level));
    if (!compressor) return std::unexpected(PngEncodingError::compressionFailed);
    Bytes stream(libdeflate_zlib_compress_bound(compressor.get(), filtered.size()));
    const std::size_t size
        = libdeflate_zlib_compress(compressor.get(), filtered.data(), filtered.size(), stream.data(), stream.size());
    if (size == 0) return std::unexpected(PngEncodingError::compressionFailed);
    stream.resize(size);
    return stream;
}

// The same given up once it passes `limit` bytes: zlib takes the rows a slice at a time, so that
// a picture far past the limit costs the compression of the slices up to it, not of all its rows.
std::expected<Bytes, PngEncodingError> limitedZlibStream(std::span<const std::uint8_t> filtered, int level,
                                                         std::size_t limit)
{
    constexpr std::size_t kSlice = std::size_t(1) << 20;
    z_stream zlib{};
    if (deflateInit(&zlib, std::clamp(level, 0, 9)) != Z_OK) return std::unexpected(PngEncodingError::compressionFailed);
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&zlib, deflateEnd);
    // One byte more than the limit: a stream that fills it is past the limit.
    Bytes stream(limit + 1);
    zlib.next_out = stream.data();
    zlib.avail_out = static_cast<uInt>(std::min<std::size_t>(stream.size(), std::numeric_limits<uInt>::max()));
    std::size_t offset = 0;
    for (;;) {
        const std::size_t slice = std::min(kSlice, filtered.size() - offset);
        zlib.next_in = const_cast<std::uint8_t*>(filtered.data() + offset); // zlib's API is not const
        zlib.avail_in = static_cast<uInt>(slice);
        offset += slice;
        const int flush = offset == filtered.size() ? Z_FINISH : Z_NO_FLUSH;
        const int result = deflate(&zlib, flush);
        if (result == Z_STREAM_END) break;
        if (result != Z_OK && result != Z_BUF_ERROR) return std::unexpected(PngEncodingError::compressionFailed);
        if (zlib.avail_out == 0) return std::unexpected(PngEncodingError::overLimit);
    }
    if (zlib.total_out > limit) return std::unexpected(PngEncodingError::overLimit);
    stream.resize(zlib.total_out);
    return stream;
}

void appendBigEndian(QByteArray& png, std::uint32_t value)
{
    const char bytes[] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                          static_cast<char>(value)};
    png.append(bytes, 4);
}

void appendChunk(QByteArray& png, const char (&type)[5], std::span<const std::uint8_t> data)
{
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    png.append(type, 4);
    png.append(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    std::uint32_t crc = libdeflate_crc32(0, type, 4);
    // libdeflate reads a null buffer as a request for the initial value.
    if (!data.empty()) crc = libdeflate_crc32(crc, data.data(), data.size());
    appendBigEndian(png, crc);
}

void putBigEndian(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

QByteArray pngFile(const RowLayout& layout, std::span<const std::uint8_t> stream, const PngEncodingOptions& options)
{
    // Chunk lengths are limited to 2^31 - 1; a stream that long is split over several IDATs.
    constexpr std::size_t kMaxChunk = std::size_t(1) << 30;
    const std::size_t chunks = std::max<std::size_t>(1, (stream.size() + kMaxChunk - 1) / kMaxChunk);
    QByteArray png;
    png.reserve(static_cast<qsizetype>(8 + 25 + 21 + 12 + stream.size() + 12 * chunks));
    png.append("\x89PNG\r\n\x1a\n", 8);

    std::array<std::uint8_t, 13> header{};
    putBigEndian(header.data(), static_cast<std::uint32_t>(layout.width));
    putBigEndian(header.data() + 4, static_cast<std::uint32_t>(layout.height));
    header[8] = 8;                                // bits per component
    header[9] = layout.channels == 4 ? 6 : 2;     // truecolour with alpha, or truecolour
    // header[10..12]: deflate, adaptive filtering, not interlaced
    appendChunk(png, "IHDR", header);

    if (options.pixelsPerMetre) {
        std::array<std::uint8_t, 9> density{};
        putBigEndian(density.data(), static_cast<std::uint32_t>(std::max(0, options.pixelsPerMetre->first)));
        putBigEndian(density.data() + 4, static_cast<std::uint32_t>(std::max(0, options.pixelsPerMetre->second)));
        density[8] = 1; // the unit is the metre
        appendChunk(png, "pHYs", density);
    }

    for (std::size_t offset = 0; offset < stream.size(); offset += kMaxChunk)
        appendChunk(png, "IDAT", stream.subspan(offset, std::min(kMaxChunk, stream.size() - offset)));
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace

namespace {

// The PNG of the rows; `afterFiltering` runs once the rows have been read, before compressing.
std::expected<QByteArray, PngEncodingError> encodeRows(int width, int height, const PngRowSource& rows,
                                                       PngInputAlpha alpha, const PngEncodingOptions& options,
                                                       const std::function<void()>& afterFiltering)
{
    if (width <= 0 || height <= 0 || !rows) return std::unexpected(PngEncodingError::emptyImage);
    RowLayout layout;
    layout.width = width;
    layout.height = height;
    layout.channels = everyPixelOpaque(width, height, rows) ? 3 : 4;
    layout.rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(layout.channels);
    if (layout.channels == 4 && alpha == PngInputAlpha::premultiplied) straightComponents(); // made once, here
    try {
        Bytes filtered(layout.filteredBytes());
        filterRows(layout, rows, alpha, options.filter, filtered.data());
        if (afterFiltering) afterFiltering();
        auto stream = options.maximumCompressedBytes
                          ? limitedZlibStream(filtered, options.compressionLevel, *options.maximumCompressedBytes)
                          : zlibStream(filtered, options.compressionLevel);
        if (!stream) return std::unexpected(stream.error());
        filtered = Bytes();
        return pngFile(layout, *stream, options);
    } catch (const std::bad_alloc&) {
        return std::unexpected(PngEncodingError::tooLarge);
    }
}

} // namespace

std::expected<QByteArray, PngEncodingError> encodePng(int width, int height, const PngRowSource& rows,
                                                      PngInputAlpha alpha, const PngEncodingOptions& options)
{
    return encodeRows(width, height, rows, alpha, options, nullptr);
}

std::expected<QByteArray, PngEncodingError> encodePng(QImage&& image, PngEncodingOptions options)
{
    if (image.isNull()) return std::unexpected(PngEncodingError::emptyImage);
    if (image.format() != QImage::Format_RGBA8888_Premultiplied && image.format() != QImage::Format_RGBA8888)
        return encodePng(static_cast<const QImage&>(image), options);
    QImage pixels = std::move(image);
    if (pixels.dotsPerMeterX() > 0 || pixels.dotsPerMeterY() > 0)
        options.pixelsPerMetre = std::pair{pixels.dotsPerMeterX(), pixels.dotsPerMeterY()};
    const auto alpha = pixels.format() == QImage::Format_RGBA8888_Premultiplied ? PngInputAlpha::premultiplied
                                                                              : PngInputAlpha::straight;
    const int width = pixels.width(), height = pixels.height();
    // The picture is let go once its rows are filtered: it is not held while they are compressed.
    return encodeRows(
        width, height, [&pixels](int y) { return pixels.constScanLine(y); }, alpha, options,
        [&pixels] { pixels = QImage(); });
}

namespace {

bool isArgb32(const QImage& image)
{
    const QImage::Format format = image.format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// A row of a 32-bit ARGB image as RGBA8 bytes, in a buffer of the calling thread's: a picture of a
// gigabyte is not copied whole to be encoded.
const std::uint8_t* rgbaRow(const QImage& image, int y)
{
    thread_local std::vector<std::uint8_t> row;
    const int width = image.width();
    row.resize(static_cast<std::size_t>(width) * 4);
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    const bool opaque = image.format() == QImage::Format_RGB32;
    for (int x = 0; x < width; ++x) {
        std::uint8_t* out = row.data() + 4 * static_cast<std::size_t>(x);
        out[0] = static_cast<std::uint8_t>(qRed(pixels[x]));
        out[1] = static_cast<std::uint8_t>(qGreen(pixels[x]));
        out[2] = static_cast<std::uint8_t>(qBlue(pixels[x]));
        out[3] = opaque ? 255 : static_cast<std::uint8_t>(qAlpha(pixels[x]));
    }
    return row.data();
}

} // namespace

std::expected<QByteArray, PngEncodingError> encodePng(const QImage& image, PngEncodingOptions options)
{
    if (image.isNull()) return std::unexpected(PngEncodingError::emptyImage);
    if (isArgb32(image)) {
        if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0)
            options.pixelsPerMetre = std::pair{image.dotsPerMeterX(), image.dotsPerMeterY()};
        const auto alpha = image.format() == QImage::Format_ARGB32_Premultiplied ? PngInputAlpha::premultiplied
                                                                                 : PngInputAlpha::straight;
        return encodePng(
            image.width(), image.height(), [&image](int y) { return rgbaRow(image, y); }, alpha, options);
    }
    const bool premultiplied = image.format() == QImage::Format_RGBA8888_Premultiplied;
    const QImage pixels = premultiplied || image.format() == QImage::Format_RGBA8888
                              ? image
                              : image.convertToFormat(QImage::Format_RGBA8888);
    if (pixels.isNull()) return std::unexpected(PngEncodingError::tooLarge);
    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0)
        options.pixelsPerMetre = std::pair{image.dotsPerMeterX(), image.dotsPerMeterY()};
    return encodePng(
        pixels.width(), pixels.height(), [&pixels](int y) { return pixels.constScanLine(y); },
        premultiplied ? PngInputAlpha::premultiplied : PngInputAlpha::straight, options);
}

} // namespace corvane
