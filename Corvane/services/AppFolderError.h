#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Why a folder of the application could not be had.
enum class AppFolderError {
    noBaseFolder,       // neither a custom folder nor the user's data folder is known
    cannotCreateFolder, // the folder, or one above it, could not be made
};

std::string errorDescription(AppFolderError error);
std::optional<std::string> errorFailureReason(AppFolderError error);

// A failure with what the log needs: the folder and the system's own reason.
struct AppFolderFailure {
    AppFolderError error;
    std::filesystem::path folder;
    std::string reason;
};

// One error entry: "function:line error : <description> <folder>, failure reason: <reason>".
void logFolderFailure(const AppFolderFailure& failure, std::string_view function, int line);

} // namespace corvane
