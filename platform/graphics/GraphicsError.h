#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why an image could not be rendered or encoded.
enum class GraphicsError {
    emptyImage,       // nothing to render: the extent has no area
    infiniteExtent,   // the image covers the whole plane; crop it first
    encodingFailed,   // the image writer refused the pixels
};

std::string errorDescription(GraphicsError error);
std::optional<std::string> errorFailureReason(GraphicsError error);

} // namespace corvane
