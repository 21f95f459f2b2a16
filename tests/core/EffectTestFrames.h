#pragma once

// A small frame with coloured markers at known places, for the timed-effect tests: where a
// marker lands after an effect shows where the effect moved each source pixel.

#include "CorvaneCore/composition/effects/EffectProtocol.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "commons/geometry/Rect.h"
#include "platform/graphics/GraphicsImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace corvane::testing {

inline constexpr double kFrameWidth = 200;
inline constexpr double kFrameHeight = 100;
inline constexpr int kMarkerSize = 10;
inline constexpr Rgba8 kBackground{64, 64, 64, 255};

struct Marker {
    const char* name;
    wren::Point center;
    Rgba8 color;
};

inline constexpr Marker kRed{"red", {60, 40}, {255, 0, 0, 255}};
inline constexpr Marker kGreen{"green", {140, 70}, {0, 255, 0, 255}};
inline constexpr Marker kBlue{"blue", {100, 50}, {0, 0, 255, 255}};
inline constexpr Marker kMarkers[] = {kRed, kGreen, kBlue};

inline ImageRect frameRect() { return {0, 0, kFrameWidth, kFrameHeight}; }

// An opaque grey frame of 200 × 100 with a 10 × 10 square of each marker's colour on its centre.
inline GraphicsImage markerFrame()
{
    Raster raster(PixelRect{0, 0, int(kFrameWidth), int(kFrameHeight)});
    raster.fill(kBackground);
    for (const Marker& marker : kMarkers)
        for (int y = int(marker.center.y) - kMarkerSize / 2; y < int(marker.center.y) + kMarkerSize / 2; ++y)
            for (int x = int(marker.center.x) - kMarkerSize / 2; x < int(marker.center.x) + kMarkerSize / 2; ++x)
                raster.setPixel(x, y, marker.color);
    return GraphicsImage::fromRaster(std::move(raster));
}

inline Raster renderFrame(const GraphicsImage& image) { return image.render(PixelRect{0, 0, 200, 100}); }

// Whether the pixel shows the marker's colour rather than the background or another marker.
inline bool showsMarker(const Rgba8& pixel, const Marker& marker)
{
    const auto near = [](std::uint8_t value, std::uint8_t wanted) { return wanted ? value > 170 : value < 60; };
    return near(pixel.r, marker.color.r) && near(pixel.g, marker.color.g) && near(pixel.b, marker.color.b);
}

// The centre of the marker's pixels in the rendered frame, none when it does not show.
inline std::optional<wren::Point> markerCenter(const Raster& raster, const Marker& marker)
{
    double sumX = 0, sumY = 0;
    int count = 0;
    for (int y = raster.bounds().y; y < raster.bounds().maxY(); ++y)
        for (int x = raster.bounds().x; x < raster.bounds().maxX(); ++x)
            if (showsMarker(raster.pixel(x, y), marker)) {
                sumX += x + 0.5;
                sumY += y + 0.5;
                ++count;
            }
    if (count == 0) return std::nullopt;
    return wren::Point{sumX / count, sumY / count};
}

// Where a point of the frame lands when the window is stretched over the whole frame.
inline wren::Point throughWindow(const wren::Rect& window, const wren::Point& point)
{
    return {(point.x - window.midX()) * kFrameWidth / window.size.width + kFrameWidth / 2,
            (point.y - window.midY()) * kFrameHeight / window.size.height + kFrameHeight / 2};
}

// Checks that every marker that lands well inside the frame shows where the window puts it, and
// that at least one does.
inline void expectMarkersThrough(const GraphicsImage& image, const wren::Rect& window)
{
    const Raster raster = renderFrame(image);
    int checked = 0;
    for (const Marker& marker : kMarkers) {
        const wren::Point expected = throughWindow(window, marker.center);
        const double reachX = kMarkerSize * kFrameWidth / window.size.width;
        const double reachY = kMarkerSize * kFrameHeight / window.size.height;
        if (expected.x < reachX || expected.x > kFrameWidth - reachX || expected.y < reachY ||
            expected.y > kFrameHeight - reachY)
            continue;
        const auto found = markerCenter(raster, marker);
        ASSERT_TRUE(found) << marker.name;
        EXPECT_NEAR(found->x, expected.x, 1.0) << marker.name;
        EXPECT_NEAR(found->y, expected.y, 1.0) << marker.name;
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no marker lands inside the frame";
}

inline void expectExtent(const GraphicsImage& image, const ImageRect& expected)
{
    const ImageRect extent = image.extent();
    EXPECT_NEAR(extent.x, expected.x, 1e-9);
    EXPECT_NEAR(extent.y, expected.y, 1e-9);
    EXPECT_NEAR(extent.width, expected.width, 1e-9);
    EXPECT_NEAR(extent.height, expected.height, 1e-9);
}

// Seconds on the movie's 600 scale.
inline MediaTime seconds(double value) { return {value * 600, 600}; }

inline EffectAttributes effectNamed(std::string name, double duration, double enter = 0, double exit = 0)
{
    EffectAttributes attributes;
    attributes.effectName = std::move(name);
    attributes.duration = seconds(duration);
    attributes.enterDuration = seconds(enter);
    attributes.exitDuration = seconds(exit);
    return attributes;
}

inline EffectContext contextAt(double localSeconds, bool cropAnimation = true)
{
    EffectContext context;
    context.time = RationalTime::fromSeconds(localSeconds, 600);
    context.compositionTime = context.time;
    context.cropAnimation = cropAnimation;
    context.sourceRect = frameRect();
    context.contentRect = frameRect();
    return context;
}

inline bool isFinite(const AffineTransform& t)
{
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

} // namespace corvane::testing
