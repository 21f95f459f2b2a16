#include "Corvane/recording/RecordError.h"

namespace corvane {

std::string errorDescription(RecordError error)
{
    switch (error) {
    case RecordError::permissionDenied: return "The recording needs a permission that is missing.";
    case RecordError::noWindowInformation: return "cannot get window informations";
    case RecordError::unavailable: return "Recording is not available.";
    }
    return "The recording could not start.";
}

std::optional<std::string> errorFailureReason(RecordError) { return std::nullopt; }

} // namespace corvane
