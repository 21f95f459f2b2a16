#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why launch at login could not be switched.
enum class LaunchAtLoginError {
    cannotWriteEntry,  // the autostart entry could not be written
    cannotRemoveEntry, // the autostart entry could not be removed
};

std::string errorDescription(LaunchAtLoginError error);
std::optional<std::string> errorFailureReason(LaunchAtLoginError error);

} // namespace corvane
