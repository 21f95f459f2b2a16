#pragma once

#include "CorvaneCore/imaging/EngineProtocol.h"

namespace corvane {

// Holds an animated background image made elsewhere.
class DynamicBackgroundEngine : public EngineProtocol {
public:
    std::optional<GraphicsImage> image;

    std::optional<GraphicsImage> outputImage() const override { return image; }
};

} // namespace corvane
