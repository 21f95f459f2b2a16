/*
 * Turns each way a desktop notification call can fail into English text: one sentence that tells
 * what went wrong, and an optional longer one that names the likely cause.
 */
#include "platform/system/DesktopNotificationError.h"

namespace corvane {

std::string errorDescription(DesktopNotificationError error)
{
    switch (error) {
    case DesktopNotificationError::noBus: return "The desktop session cannot be reached.";
    case DesktopNotificationError::noServer: return "The desktop does not offer this service.";
    case DesktopNotificationError::callFailed: return "The desktop service did not do what was asked.";
    }
    // Reached only by a value outside the enumerators, such as a cast integer. Neither switch has
    // a default, so a compiler can warn when a new enumerator lacks its text.
    return "Unknown desktop notification error.";
}

std::optional<std::string> errorFailureReason(DesktopNotificationError error)
{
    switch (error) {
    case DesktopNotificationError::noBus:
        return "No session bus is named in DBUS_SESSION_BUS_ADDRESS, or it cannot be connected to.";
    case DesktopNotificationError::noServer:
        return "No notification server or file manager is registered on the session bus.";
    case DesktopNotificationError::callFailed:
        return "The service answered with an error, with an unexpected reply or not in time.";
    }
    return std::nullopt;
}

} // namespace corvane
