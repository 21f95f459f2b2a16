/*
 * Shared helpers for the graphics tests: printers that make failed comparisons readable, builders
 * for rasters and images of one colour, a tolerant pixel comparison and a few named colours.
 */
#pragma once

#include "platform/graphics/GraphicsImage.h"

#include <gtest/gtest.h>

#include <ostream>

namespace corvane {

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// printed type. The int casts matter because a std::uint8_t would be streamed as a character.
inline void PrintTo(const Rgba8& p, std::ostream* os)
{
    *os << "rgba(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}
inline void PrintTo(const ImageRect& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
inline void PrintTo(const PixelRect& r, std::ostream* os)
{
    *os << "[" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "]";
}

// A raster of one colour.
inline Raster solidRaster(const PixelRect& bounds, const Rgba8& color)
{
    Raster raster(bounds);
    raster.fill(color);
    return raster;
}

inline GraphicsImage solidImage(const PixelRect& bounds, const Rgba8& color)
{
    return GraphicsImage::fromRaster(solidRaster(bounds, color));
}

// True when every component differs by at most the tolerance.
inline bool near(const Rgba8& a, const Rgba8& b, int tolerance)
{
    // The components are promoted to int before the subtraction, so 0 - 255 gives -255 and does
    // not wrap.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance
        && std::abs(a.a - b.a) <= tolerance;
}

inline const Rgba8 kRed{255, 0, 0, 255};
inline const Rgba8 kGreen{0, 255, 0, 255};
inline const Rgba8 kBlue{0, 0, 255, 255};
inline const Rgba8 kWhite{255, 255, 255, 255};
inline const Rgba8 kClear{0, 0, 0, 0};

} // namespace corvane
