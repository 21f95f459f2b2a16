#pragma once

// A PNG that announces more pixels than any raster holds, with no pixel data: enough for a reader
// to learn its size, nothing to decode.

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

namespace corvane::testing {

inline std::uint32_t pngCrc(const QByteArray& bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

inline QByteArray oversizedPng(std::uint32_t width = 40000, std::uint32_t height = 40000)
{
    QByteArray header("IHDR");
    const auto appendNumber = [](QByteArray& to, std::uint32_t value) {
        const std::uint32_t big = qToBigEndian(value);
        to.append(reinterpret_cast<const char*>(&big), 4);
    };
    appendNumber(header, width);
    appendNumber(header, height);
    header.append("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const auto appendChunk = [&](const QByteArray& typeAndData) {
        appendNumber(png, std::uint32_t(typeAndData.size() - 4));
        png.append(typeAndData);
        appendNumber(png, pngCrc(typeAndData));
    };
    appendChunk(header);
    // Readers learn the size once they meet the first data chunk.
    appendChunk(QByteArray("IDAT"));
    appendChunk(QByteArray("IEND"));
    return png;
}

} // namespace corvane::testing
