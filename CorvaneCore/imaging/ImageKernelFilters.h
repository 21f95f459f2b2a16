#pragma once

#include "CorvaneCore/imaging/KernelFilter.h"

#include "platform/graphics/RgbaColor.h"

namespace corvane {

// The built-in filters over an input image. Each gives no image while inputImage is unset;
// the output covers the input's extent.

class SimpleGaussianBlur final : public KernelFilter {
public:
    std::optional<GraphicsImage> inputImage;
    double blurValue = 0;

    std::optional<GraphicsImage> outputImage() const override;
};

// Borders drawn along the inner edge of the input's shape.
class BorderFilter : public KernelFilter {
public:
    std::optional<GraphicsImage> inputImage;
};

class RectangleBorderFilter final : public BorderFilter {
public:
    RgbaColor color{1, 1, 1, 1};
    double width = 1.0;

    std::optional<GraphicsImage> outputImage() const override;
};

// The circle's radius is half the width of the input's extent, whatever its height; the
// radius field is kept for callers that set it and is not read.
class CircleBorderFilter final : public BorderFilter {
public:
    RgbaColor color{1, 1, 1, 1};
    double width = 1.0;
    double radius = 0;

    std::optional<GraphicsImage> outputImage() const override;
};

class RoundedRectangleBorderFilter final : public BorderFilter {
public:
    RgbaColor color{1, 1, 1, 1};
    double width = 1.0;
    double cornerRadius = 0;

    std::optional<GraphicsImage> outputImage() const override;
};

// Crops that keep the part of the input inside a shape; a negative radius acts as the positive one.
class CropFilter : public KernelFilter {
public:
    std::optional<GraphicsImage> inputImage;
};

class CropCircleFilter final : public CropFilter {
public:
    double radius = 0;

    std::optional<GraphicsImage> outputImage() const override;
};

class CropRoundedRectangle final : public CropFilter {
public:
    double cornerRadius = 0;

    std::optional<GraphicsImage> outputImage() const override;
};

// The silhouette of the input in one colour.
class MaskFilter final : public KernelFilter {
public:
    std::optional<GraphicsImage> inputImage;
    RgbaColor maskColor{0, 0, 0, 1};

    std::optional<GraphicsImage> outputImage() const override;
};

} // namespace corvane
