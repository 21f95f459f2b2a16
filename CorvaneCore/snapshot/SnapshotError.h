#pragma once

#include "commons/geometry/Geometry.h"

#include <optional>
#include <string>

namespace corvane {

// Why a still snapshot was not made.
struct SnapshotError {
    enum class Code {
        // The canvas would hold more than maximumCanvasArea pixels.
        canvasTooLarge,
        // The content gives a snapshot without pixels, or one that cannot be rendered.
        nothingToDraw,
        // The render stopped on an exception (not enough memory, above all).
        renderFailed,
    };

    Code code = Code::nothingToDraw;
    // The canvas asked for, in pixels (canvasTooLarge).
    wren::Size canvas;

    static SnapshotError canvasTooLarge(wren::Size canvas) { return {Code::canvasTooLarge, canvas}; }
    static SnapshotError nothingToDraw() { return {Code::nothingToDraw, {}}; }
    static SnapshotError renderFailed() { return {Code::renderFailed, {}}; }
};

// "The snapshot would be 100000 x 100000 = 10000000000 pixels; at most 268435456 pixels can be
// rendered.", "The snapshot has nothing to draw." or "The snapshot could not be rendered."
std::string errorDescription(const SnapshotError& error);
std::optional<std::string> errorFailureReason(const SnapshotError& error);

} // namespace corvane
