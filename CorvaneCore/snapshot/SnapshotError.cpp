/*
 * Turns a SnapshotError into an English sentence picked by its code; the canvas is read for
 * canvasTooLarge alone, so the other codes can leave it empty.
 */
#include "CorvaneCore/snapshot/SnapshotError.h"

#include "CorvaneCore/snapshot/Layout.h"

#include <cstdio>

namespace corvane {
namespace {

// A whole number of pixels as digits, however large.
std::string wholeNumber(double value)
{
    // The largest finite double has 309 digits before the point, so sign and terminator fit too.
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

} // namespace

std::string errorDescription(const SnapshotError& error)
{
    switch (error.code) {
    case SnapshotError::Code::canvasTooLarge:
        // The area is multiplied as doubles: 100000 x 100000 gives 10000000000, which a 32-bit int
        // could not hold.
        return "The snapshot would be " + wholeNumber(error.canvas.width) + " x " + wholeNumber(error.canvas.height)
            + " = " + wholeNumber(error.canvas.width * error.canvas.height) + " pixels; at most "
            + wholeNumber(maximumCanvasArea) + " pixels can be rendered.";
    case SnapshotError::Code::nothingToDraw: return "The snapshot has nothing to draw.";
    case SnapshotError::Code::renderFailed: return "The snapshot could not be rendered.";
    }
    // Reached when the code holds a value outside the enumerators, as each case returns.
    return "The snapshot was not made.";
}

std::optional<std::string> errorFailureReason(const SnapshotError&)
{
    return std::nullopt;
}

} // namespace corvane
