#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why a desktop notification could not be shown or a file could not be revealed.
enum class DesktopNotificationError {
    noBus,      // the session bus cannot be reached
    noServer,   // nothing on the bus serves the interface
    callFailed, // the service refused the call, did not answer in time or answered something else
};

std::string errorDescription(DesktopNotificationError error);
std::optional<std::string> errorFailureReason(DesktopNotificationError error);

} // namespace corvane
