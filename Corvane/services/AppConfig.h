#pragma once

#include "Corvane/services/AppFolderError.h"
#include "platform/media/RationalTime.h"

#include <QSizeF>

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>

namespace corvane {

// The application folder and the process-wide constants of the application.
class AppConfig {
public:
    AppConfig() = delete;

    static constexpr std::string_view bundleIdentifier = "com.wrenfold.Corvane";
    // A user default that moves the application folder: its text (a leading "~" is the home
    // folder) replaces the user's data folder as the base of the application folder.
    static constexpr std::string_view customApplicationSupportDirectoryKey = "CUSTOM_APPLICATION_SUPPORT_DIRECTORY";

    // <base>/com.wrenfold.Corvane, where the base is the custom folder default when it holds a
    // text, else $XDG_DATA_HOME (~/.local/share when unset). Looked up and made afresh on every
    // call; a failure is logged under "applicationSupportDirectoryURL" and gives none.
    static std::optional<std::filesystem::path> applicationSupportDirectoryURL();
    // The same, logging nothing but the custom folder's info line, for callers that report
    // failures their own way.
    static std::expected<std::filesystem::path, AppFolderFailure> locateApplicationSupportDirectory();

    static constexpr RationalTime zeroTime{0, 600};
    static constexpr RationalTime defaultDuration{600, 600}; // one second
    static constexpr QSizeF thumbnailSize{200, 200};
};

// `folder`, made with the folders above it when missing.
std::expected<std::filesystem::path, AppFolderFailure> makeFolder(const std::filesystem::path& folder);

} // namespace corvane
