#pragma once

#include "Corvane/services/AppFolderError.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

namespace corvane {

// The folders inside the application folder.
class AppFolders {
public:
    AppFolders() = delete;

    // The folder name of the preset files, made by the snapshot settings manager.
    static constexpr std::string_view snapshotSettings = "SnapshotSettings";

    // <application folder>/Corvane Documents, made when missing. There is no fallback: documents
    // written anywhere else would be lost, so callers refuse to save without it. A failure is
    // logged once per process for each folder that fails, however often it is asked for.
    static std::expected<std::filesystem::path, AppFolderError> documentsDirectoryUrl();
    // <application folder>/Kernels, made when missing; none when it cannot be had (the failure is
    // logged on every call). Native kernels are never looked for in a shared temporary folder, where
    // another user could put code of theirs.
    static std::optional<std::filesystem::path> kernelsDirectoryUrl();
};

} // namespace corvane
