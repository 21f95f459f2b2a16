#pragma once

#include "CorvaneCore/imaging/KernelFilter.h"

namespace corvane {

// Animated backgrounds: each draws the rectangle `extend` for the time in seconds.

class ColorsBands final : public KernelFilter {
public:
    ImageRect extend{0, 0, 200, 200};
    double time = 0;

    std::optional<GraphicsImage> outputImage() const override;
};

class SimpleWaves final : public KernelFilter {
public:
    ImageRect extend{0, 0, 200, 200};
    double time = 0;

    std::optional<GraphicsImage> outputImage() const override;
};

} // namespace corvane
