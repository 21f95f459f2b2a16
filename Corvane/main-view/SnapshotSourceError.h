#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why a source chosen in the sources menu gave no snapshot.
enum class SnapshotSourceError {
    screenUnavailable,   // the screen was disconnected, or cannot be read
    screensUnavailable,  // the screens together cannot be read
    windowUnavailable,   // the window was closed or hidden since the menu opened, or cannot be read
    tooManyPixels,       // the picture would hold more pixels than a snapshot can draw or keep
};

std::string errorDescription(SnapshotSourceError error);
std::optional<std::string> errorFailureReason(SnapshotSourceError error);

} // namespace corvane
