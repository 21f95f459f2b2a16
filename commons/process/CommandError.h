#pragma once

#include <optional>
#include <string>
#include <system_error>

namespace wren {

// Why a shell command could not be run: the process never started, or its output or exit
// status could not be collected.
struct CommandError {
    enum class Code { cannotCreatePipe, cannotStart, cannotReadOutput, cannotWaitForExit };

    Code code;
    std::error_code cause;
};

std::string errorDescription(const CommandError& error);
std::optional<std::string> errorFailureReason(const CommandError& error);

} // namespace wren
