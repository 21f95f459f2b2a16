#pragma once

#include "CorvaneCore/model/movie/VideoCommentAttributes.h"
#include "platform/graphics/GraphicsImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace corvane::testing {

// A grey 640 × 480 camera frame with a face at (270, 190, 100, 100), centred on (320, 240), and
// three 8-pixel marks: red on the face's centre, green 30 pixels right of it, blue 60 above it.
inline constexpr ImageRect cameraExtent{0, 0, 640, 480};
inline constexpr ImageRect cameraFace{270, 190, 100, 100};
inline constexpr Rgba8 cameraGrey{128, 128, 128, 255};

inline bool isRed(const Rgba8& p) { return p.r > 180 && p.g < 90 && p.b < 90; }
inline bool isGreen(const Rgba8& p) { return p.g > 180 && p.r < 90 && p.b < 90; }
inline bool isBlue(const Rgba8& p) { return p.b > 180 && p.r < 90 && p.g < 90; }

inline void drawMark(Raster& raster, int centreX, int centreY, const Rgba8& colour)
{
    for (int y = centreY - 4; y < centreY + 4; ++y)
        for (int x = centreX - 4; x < centreX + 4; ++x) raster.setPixel(x, y, colour);
}

inline GraphicsImage cameraFrame(const ImageRect& face = cameraFace)
{
    Raster raster(PixelRect{0, 0, 640, 480});
    raster.fill(cameraGrey);
    const int x = static_cast<int>(face.x + face.width / 2);
    const int y = static_cast<int>(face.y + face.height / 2);
    drawMark(raster, x, y, {255, 0, 0, 255});
    drawMark(raster, x + 30, y, {0, 255, 0, 255});
    drawMark(raster, x, y + 60, {0, 0, 255, 255});
    return GraphicsImage::fromRaster(std::move(raster));
}

// A square bubble of 200 × 200 without border, taking 200 × 200 camera pixels around the face,
// in the bottom-left corner without padding.
inline VideoCommentAttributes plainSquareBubble()
{
    VideoCommentAttributes attributes;
    attributes.borderType = VideoCommentAttributes::BorderType::square;
    attributes.borderAttributes.width = 0;
    attributes.faceSize = {200, 200};
    attributes.size = {200, 200};
    attributes.zoom = 1;
    attributes.padding = Padding(0);
    attributes.position = Position::bottomLeft;
    return attributes;
}

// The rectangle within a millionth of a pixel: scaled extents carry rounding errors.
inline void expectRectNear(const ImageRect& actual, const ImageRect& expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

inline Raster rendered(const GraphicsImage& image) { return image.render(PixelRect::enclosing(image.extent())); }

// The mean position of the pixel centres that pass the test; none when no pixel does.
inline std::optional<ImagePoint> centroid(const Raster& raster, const std::function<bool(const Rgba8&)>& test)
{
    double sumX = 0, sumY = 0;
    int count = 0;
    const PixelRect& b = raster.bounds();
    for (int y = b.y; y < b.maxY(); ++y)
        for (int x = b.x; x < b.maxX(); ++x)
            if (test(raster.pixel(x, y))) {
                sumX += x + 0.5;
                sumY += y + 0.5;
                ++count;
            }
    if (count == 0) return std::nullopt;
    return ImagePoint{sumX / count, sumY / count};
}

// The alpha of the pixel that holds the point, out of 1.
inline double alphaAt(const GraphicsImage& image, double x, double y)
{
    const int column = static_cast<int>(std::floor(x));
    const int row = static_cast<int>(std::floor(y));
    return image.render(PixelRect{column, row, 1, 1}).pixel(column, row).a / 255.0;
}

} // namespace corvane::testing
