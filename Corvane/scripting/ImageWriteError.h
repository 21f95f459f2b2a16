#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why a picture file was not written.
struct ImageWriteError {
    enum class Code {
        missingData, // the picture could not be encoded
        cannotWrite, // the file could not be written whole
    };

    Code code = Code::missingData;
    int systemError = 0; // the error number of a failed write

    bool operator==(const ImageWriteError&) const = default;
};

std::string errorDescription(const ImageWriteError& error);
std::optional<std::string> errorFailureReason(const ImageWriteError& error);

} // namespace corvane
