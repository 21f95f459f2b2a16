#pragma once

// Generators that paint a multi-stop colour gradient over a rectangle: along a direction
// (linear), by distance from a centre (radial) or by angle around a centre (conic). Each is a
// short-lived value: set its fields, read outputImage once. Angles are radians, counter-clockwise
// in the canvas's y-up space.

#include "CorvaneCore/imaging/GradientKernels.h"
#include "platform/graphics/GraphicsImage.h"

#include <optional>
#include <vector>

namespace corvane {

class GradientGenerator {
public:
    virtual ~GradientGenerator() = default;

    // The gradient over the extent, or none when the stops and colours differ in number.
    virtual std::optional<GraphicsImage> outputImage() const = 0;

    // The rectangle of the produced image.
    ImageRect extent{0, 0, 200, 200};
    // Entry i is the location of colour i; both lists must have the same length.
    std::vector<double> stops{0.0, 1.0};
    std::vector<RgbaColor> colors{RgbaColor{1, 1, 1, 1}, RgbaColor{0, 0, 0, 1}};

protected:
    GradientGenerator() = default;
    GradientGenerator(const GradientGenerator&) = default;
    GradientGenerator& operator=(const GradientGenerator&) = default;
};

class LinearGradientGenerator final : public GradientGenerator {
public:
    std::optional<GraphicsImage> outputImage() const override;
    // What the kernel receives, or none when the stops and colours differ in number.
    std::optional<LinearGradientArguments> kernelArguments() const;

    // The direction in which the colours run from the first stop to the last.
    double angle = 0;
};

class RadialGradientGenerator final : public GradientGenerator {
public:
    std::optional<GraphicsImage> outputImage() const override;
    std::optional<RadialGradientArguments> kernelArguments() const;

    ImagePoint center{0, 0};
    // The distance from the centre that location 1 stands for.
    double radius = 100;
};

class ConicGradientGenerator final : public GradientGenerator {
public:
    std::optional<GraphicsImage> outputImage() const override;
    std::optional<ConicGradientArguments> kernelArguments() const;

    ImagePoint center{0, 0};
    // Not used by the painting; kept for the kernel's argument list.
    double radius = 100;
    // The direction of location 0; the locations grow counter-clockwise over one turn.
    double startAngle = 0;
};

} // namespace corvane
