#include "Corvane/main-view/SnapshotSourceError.h"

namespace corvane {

std::string errorDescription(SnapshotSourceError error)
{
    switch (error) {
    case SnapshotSourceError::screenUnavailable: return "The screen could not be captured.";
    case SnapshotSourceError::screensUnavailable: return "The screens could not be captured.";
    case SnapshotSourceError::windowUnavailable: return "The window could not be captured.";
    }
    return "The snapshot could not be taken.";
}

std::optional<std::string> errorFailureReason(SnapshotSourceError error)
{
    switch (error) {
    case SnapshotSourceError::screenUnavailable:
        return "The screen is no longer connected, or the desktop does not let its content be read.";
    case SnapshotSourceError::screensUnavailable:
        return "A screen was disconnected meanwhile, or the desktop does not let its content be read.";
    case SnapshotSourceError::windowUnavailable:
        return "The window was closed or minimised after the menu was opened, or the desktop does not let its "
               "content be read.";
    }
    return std::nullopt;
}

} // namespace corvane
