/*
 * Turns a preset error into the sentence shown for it and, where there is one, a further reason.
 */
#include "Corvane/presets/UserPresetsError.h"

namespace corvane {

std::string errorDescription(UserPresetsError error)
{
    switch (error) {
    case UserPresetsError::invalidName: return "The preset name cannot be used as a file name.";
    case UserPresetsError::cannotEncode: return "The settings could not be encoded.";
    case UserPresetsError::cannotWrite: return "The preset file could not be written.";
    case UserPresetsError::noFolder: return "Presets cannot be saved.";
    case UserPresetsError::tooLarge: return "The preset is too large to be listed.";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new one is not handled above.
    return "The preset could not be saved.";
}

std::optional<std::string> errorFailureReason(UserPresetsError error)
{
    // The other errors give no reason, so callers must expect nullopt.
    if (error == UserPresetsError::tooLarge)
        return "A preset file holds at most 4 MiB; use smaller pictures in the look.";
    return std::nullopt;
}

} // namespace corvane
