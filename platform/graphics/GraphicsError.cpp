/*
 * Turns a GraphicsError into English sentences, one for what failed and one for why. Both switches
 * have no default, so a compiler can warn when a new enumerator lacks a case.
 */
#include "platform/graphics/GraphicsError.h"

namespace corvane {

std::string errorDescription(GraphicsError error)
{
    switch (error) {
    case GraphicsError::emptyImage: return "The image is empty.";
    case GraphicsError::infiniteExtent: return "The image has no finite extent.";
    case GraphicsError::encodingFailed: return "The image could not be encoded.";
    }
    return "Unknown graphics error.";
}

std::optional<std::string> errorFailureReason(GraphicsError error)
{
    switch (error) {
    case GraphicsError::emptyImage: return "Its extent has no area.";
    case GraphicsError::infiniteExtent: return "It must be cropped to a rectangle before it is rendered.";
    case GraphicsError::encodingFailed: return "The PNG writer refused the pixels.";
    }
    // A value outside the enumerators has no reason, though errorDescription still gives it a
    // text.
    return std::nullopt;
}

} // namespace corvane
