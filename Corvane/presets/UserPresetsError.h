#pragma once

#include <optional>
#include <string>

namespace corvane {

enum class UserPresetsError {
    invalidName,   // empty, or a name that is no plain file name
    cannotEncode,  // the settings do not encode
    cannotWrite,   // the folder or the file cannot be written
    noFolder,      // there is no presets folder, and none can be made
    tooLarge,      // the file would be larger than the presets listing reads
};

std::string errorDescription(UserPresetsError error);
std::optional<std::string> errorFailureReason(UserPresetsError error);

} // namespace corvane
