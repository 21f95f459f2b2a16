#pragma once

#include "platform/system/RegularFile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace corvane {

// Why a pasted or dropped file was refused: only regular files are read.
struct ContentFileError {
    std::filesystem::path file;
    RegularFileError reason;
};

std::string errorDescription(const ContentFileError& error);
std::optional<std::string> errorFailureReason(const ContentFileError& error);

} // namespace corvane
