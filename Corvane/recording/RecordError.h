#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why a recording did not start.
enum class RecordError {
    permissionDenied,      // a permission the recording needs is missing
    noWindowInformation,   // the picked window is gone or cannot be read
    unavailable,           // recording is not possible in this session
};

std::string errorDescription(RecordError error);
std::optional<std::string> errorFailureReason(RecordError error);

} // namespace corvane
