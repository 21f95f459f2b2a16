#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why the input metadata file was not written. A failed save leaves any earlier file as it was.
enum class MetadataSaveError {
    encodingFailed, // a number JSON cannot hold (NaN, infinity)
    writeFailed,    // the file could not be written or moved into place
};

std::string errorDescription(MetadataSaveError error);
std::optional<std::string> errorFailureReason(MetadataSaveError error);

} // namespace corvane
