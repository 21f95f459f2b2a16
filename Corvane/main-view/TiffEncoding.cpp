#include "Corvane/main-view/TiffEncoding.h"

#include "platform/graphics/ConvertedRows.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>

namespace corvane {
namespace {

enum FieldType : std::uint16_t { typeShort = 3, typeLong = 4, typeRational = 5 };

struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value; // the value itself when it fits, else an offset
};

void append16(QByteArray& out, std::uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void append32(QByteArray& out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// The picture's rows as 8-bit RGBA with unassociated alpha, converted a band of rows at a time: a
// converted copy of the whole picture would be held beside the TIFF, itself a whole copy.
void appendStrip(QByteArray& out, const QImage& image)
{
    constexpr int bandRows = 64;
    const qsizetype rowBytes = qsizetype(image.width()) * 4;
    for (int top = 0; top < image.height(); top += bandRows) {
        const int rows = std::min(bandRows, image.height() - top);
        const QImage converted = convertedRows(image, top, rows, QImage::Format_RGBA8888);
        for (int y = 0; y < rows; ++y) out.append(reinterpret_cast<const char*>(converted.constScanLine(y)), rowBytes);
    }
}

} // namespace

QByteArray tiffData(const QImage& image)
{
    if (image.isNull()) return {};
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());
    const std::uint32_t stripSize = width * height * 4;

    // Layout: header, directory, then its out-of-line values, then the pixels.
    constexpr std::uint32_t entryCount = 12;
    constexpr std::uint32_t directoryOffset = 8;
    constexpr std::uint32_t directorySize = 2 + entryCount * 12 + 4;
    constexpr std::uint32_t bitsOffset = directoryOffset + directorySize;    // 4 shorts
    constexpr std::uint32_t xResolutionOffset = bitsOffset + 8;              // 1 rational
    constexpr std::uint32_t yResolutionOffset = xResolutionOffset + 8;       // 1 rational
    constexpr std::uint32_t stripOffset = yResolutionOffset + 8;

    const std::array<Entry, entryCount> entries{{
        {256, typeLong, 1, width},               // ImageWidth
        {257, typeLong, 1, height},              // ImageLength
        {258, typeShort, 4, bitsOffset},         // BitsPerSample 8,8,8,8
        {259, typeShort, 1, 1},                  // Compression: none
        {262, typeShort, 1, 2},                  // PhotometricInterpretation: RGB
        {273, typeLong, 1, stripOffset},         // StripOffsets
        {277, typeShort, 1, 4},                  // SamplesPerPixel
        {278, typeLong, 1, height},              // RowsPerStrip
        {279, typeLong, 1, stripSize},           // StripByteCounts
        {282, typeRational, 1, xResolutionOffset},
        {283, typeRational, 1, yResolutionOffset},
        {338, typeShort, 1, 2},                  // ExtraSamples: unassociated alpha
    }};

    QByteArray out;
    out.reserve(static_cast<qsizetype>(stripOffset + stripSize));
    out.append("II", 2);
    append16(out, 42);
    append32(out, directoryOffset);
    append16(out, entryCount);
    for (const Entry& entry : entries) {
        append16(out, entry.tag);
        append16(out, entry.type);
        append32(out, entry.count);
        if (entry.type == typeShort && entry.count == 1) {
            append16(out, static_cast<std::uint16_t>(entry.value));
            append16(out, 0);
        } else {
            append32(out, entry.value);
        }
    }
    append32(out, 0); // no further directory
    for (int sample = 0; sample < 4; ++sample) append16(out, 8);
    for (int axis = 0; axis < 2; ++axis) {
        append32(out, 72);
        append32(out, 1);
    }
    appendStrip(out, image);
    return out;
}

} // namespace corvane
