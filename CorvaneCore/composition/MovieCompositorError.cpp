/*
 * The description carries only the enumerator's number, so trackNotFound ends in "error 3." and
 * reordering the enumerators changes the text.
 */
#include "CorvaneCore/composition/MovieCompositorError.h"

namespace corvane {

std::string errorDescription(MovieCompositorError error)
{
    return "The operation couldn't be completed. (CorvaneCore.MovieCompositorError error " +
           std::to_string(static_cast<int>(error)) + ".)";
}

std::optional<std::string> errorFailureReason(MovieCompositorError) { return std::nullopt; }

} // namespace corvane
