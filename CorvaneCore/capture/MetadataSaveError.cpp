/*
 * Maps each save error to a message and, where there is more to tell, a reason.
 */
#include "CorvaneCore/capture/MetadataSaveError.h"

namespace corvane {

std::string errorDescription(MetadataSaveError error)
{
    switch (error) {
    case MetadataSaveError::encodingFailed: return "The input metadata could not be encoded.";
    case MetadataSaveError::writeFailed: return "The input metadata file could not be written.";
    }
    // Reached only by a value outside the enumerators. Without a default case, a compiler can warn
    // when a new enumerator is left unhandled.
    return "The input metadata could not be saved.";
}

std::optional<std::string> errorFailureReason(MetadataSaveError error)
{
    switch (error) {
    case MetadataSaveError::encodingFailed: return "A time, position, size or scale is not a finite number.";
    case MetadataSaveError::writeFailed: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace corvane
