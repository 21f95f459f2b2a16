#pragma once

#include "CorvaneCore/imaging/ColorHex.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace corvane {

// The pixel at canvas (x, y), origin at the bottom left, as straight (unpremultiplied) RGBA.
inline QColor canvasPixel(const QImage& image, double x, double y)
{
    const int column = static_cast<int>(std::floor(x));
    const int row = image.height() - 1 - static_cast<int>(std::floor(y));
    return image.pixelColor(column, row);
}

// Whether the colours match component by component within the tolerance (out of 255).
inline bool sameColor(const QColor& actual, const QColor& expected, int tolerance = 3)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

inline QColor hexColor(std::string_view hex)
{
    const auto rgba = colorFromHex(hex);
    return QColor::fromRgbF(static_cast<float>(rgba.red), static_cast<float>(rgba.green),
                            static_cast<float>(rgba.blue), static_cast<float>(rgba.alpha));
}

// Whether some pixel of the canvas rectangle has the colour.
inline bool containsColor(const QImage& image, double x, double y, double width, double height,
                          const QColor& expected, int tolerance = 3)
{
    for (int cy = static_cast<int>(y); cy < static_cast<int>(y + height); ++cy)
        for (int cx = static_cast<int>(x); cx < static_cast<int>(x + width); ++cx)
            if (cx >= 0 && cy >= 0 && cx < image.width() && cy < image.height() &&
                sameColor(canvasPixel(image, cx, cy), expected, tolerance))
                return true;
    return false;
}

} // namespace corvane
