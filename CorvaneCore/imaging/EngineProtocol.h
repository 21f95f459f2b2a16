/*
 * Common base through which callers ask an engine for an image it may lack.
 */
#pragma once

#include "platform/graphics/GraphicsImage.h"

#include <optional>

namespace corvane {

// An image-making engine.
class EngineProtocol {
public:
    virtual ~EngineProtocol() = default;
    virtual std::optional<GraphicsImage> outputImage() const = 0;
};

} // namespace corvane
