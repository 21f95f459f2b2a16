#pragma once

// Small frames of known colours for the media writer and exporter tests.

#include "platform/graphics/Raster.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace corvane::testing {

inline constexpr std::array<Rgba8, 10> frameColors{{
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255},
    {255, 0, 255, 255}, {255, 128, 0, 255}, {128, 0, 255, 255}, {255, 255, 255, 255}, {40, 40, 40, 255},
}};
inline constexpr Rgba8 rightColor{20, 120, 200, 255};
inline constexpr int clearCorner = 8; // the top-left square that is transparent

// Frame `index`: its own colour on the left half, rightColor on the right half and a transparent
// square in the top-left corner.
inline Raster knownColorFrame(int width, int height, int index)
{
    Raster raster({0, 0, width, height});
    const Rgba8 left = frameColors[std::size_t(index) % frameColors.size()];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int fromTop = height - 1 - y;
            const bool clear = x < clearCorner && fromTop < clearCorner;
            raster.setPixel(x, y, clear ? Rgba8{} : (x < width / 2 ? left : rightColor));
        }
    }
    return raster;
}

// Opaque pixels of pseudo-random colours: a frame that no codec can make much smaller.
inline Raster noiseFrame(int width, int height, int seed)
{
    Raster raster({0, 0, width, height});
    std::uint32_t state = 2463534242u + std::uint32_t(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            raster.setPixel(x, y, {std::uint8_t(state), std::uint8_t(state >> 8), std::uint8_t(state >> 16), 255});
        }
    }
    return raster;
}

inline bool near(const std::array<int, 4>& pixel, const Rgba8& color, int tolerance)
{
    return std::abs(pixel[0] - color.r) <= tolerance && std::abs(pixel[1] - color.g) <= tolerance &&
           std::abs(pixel[2] - color.b) <= tolerance && std::abs(pixel[3] - color.a) <= tolerance;
}

} // namespace corvane::testing
