#pragma once

#include "platform/graphics/GraphicsImage.h"

#include <optional>

namespace corvane {

// An engine that turns annotations into one image.
class AnnotationsEngineProtocol {
public:
    virtual ~AnnotationsEngineProtocol() = default;
    virtual std::optional<GraphicsImage> outputImage() const = 0;
};

} // namespace corvane
