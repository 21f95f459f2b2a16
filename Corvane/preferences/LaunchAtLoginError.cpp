/*
 * Gives each launch-at-login failure two fixed English texts, one for what did not happen and one
 * for the cause.
 */
#include "Corvane/preferences/LaunchAtLoginError.h"

namespace corvane {

std::string errorDescription(LaunchAtLoginError error)
{
    switch (error) {
    case LaunchAtLoginError::cannotWriteEntry: return "Corvane could not be set to open at login.";
    case LaunchAtLoginError::cannotRemoveEntry: return "Corvane could not be kept from opening at login.";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown launch at login error.";
}

std::optional<std::string> errorFailureReason(LaunchAtLoginError error)
{
    switch (error) {
    case LaunchAtLoginError::cannotWriteEntry: return "The autostart entry cannot be written.";
    case LaunchAtLoginError::cannotRemoveEntry: return "The autostart entry cannot be removed.";
    }
    return std::nullopt;
}

} // namespace corvane
