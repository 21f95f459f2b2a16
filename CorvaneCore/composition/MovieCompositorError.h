#pragma once

#include <optional>
#include <string>

namespace corvane {

// The failures of preparing a recording's composition; the numbers (0...3, in this order) appear
// in logged errors.
enum class MovieCompositorError { assetNotFound, attributesNotFound, compositionError, trackNotFound };

// "The operation couldn't be completed. (CorvaneCore.MovieCompositorError error N.)"
std::string errorDescription(MovieCompositorError error);
// None: the cases carry no message.
std::optional<std::string> errorFailureReason(MovieCompositorError error);

} // namespace corvane
