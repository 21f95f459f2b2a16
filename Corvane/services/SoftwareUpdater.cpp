/*
 * Gives the English texts for an update error: a description, and a reason where there is one.
 */
#include "Corvane/services/SoftwareUpdater.h"

namespace corvane {

std::string errorDescription(SoftwareUpdateError error)
{
    switch (error) {
    case SoftwareUpdateError::noUpdateService: return "Corvane cannot check for updates.";
    }
    // Reached only by a value outside the enumeration, such as a cast integer.
    return "Unknown update error.";
}

std::optional<std::string> errorFailureReason(SoftwareUpdateError error)
{
    switch (error) {
    case SoftwareUpdateError::noUpdateService:
        return "No software update service exists on this system; updates come with the system's packages.";
    }
    return std::nullopt;
}

} // namespace corvane
