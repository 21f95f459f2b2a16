/*
 * Gives the English texts for a snapshot source that failed: a short description for every value,
 * and a reason that may be absent.
 */
#include "Corvane/main-view/SnapshotSourceError.h"

namespace corvane {

std::string errorDescription(SnapshotSourceError error)
{
    switch (error) {
    case SnapshotSourceError::screenUnavailable: return "The screen could not be captured.";
    case SnapshotSourceError::screensUnavailable: return "The screens could not be captured.";
    case SnapshotSourceError::windowUnavailable: return "The window could not be captured.";
    case SnapshotSourceError::tooManyPixels: return "The snapshot is too large to be taken.";
    }
    return "The snapshot could not be taken.";
}

std::optional<std::string> errorFailureReason(SnapshotSourceError error)
{
    // The capture cases name more than one possible cause, because the error value does not carry
    // which of them occurred.
    switch (error) {
    case SnapshotSourceError::screenUnavailable:
        return "The screen is no longer connected, or the desktop does not let its content be read.";
    case SnapshotSourceError::screensUnavailable:
        return "A screen was disconnected meanwhile, or the desktop does not let its content be read.";
    case SnapshotSourceError::windowUnavailable:
        return "The window was closed or minimised after the menu was opened, or the desktop does not let its "
               "content be read.";
    case SnapshotSourceError::tooManyPixels:
        // The limit is fixed text here, 16,384 × 16,384 = 268,435,456, so changing a limit
        // elsewhere does not change this message.
        return "A snapshot holds at most 268,435,456 pixels (16,384 by 16,384). Take an area of the screen instead.";
    }
    // Every enumerator returns above; only a value cast from outside the enumeration gets no
    // reason.
    return std::nullopt;
}

} // namespace corvane
