#pragma once

// The user's own presets: settings kept under a name in the presets folder as
// "<name>.snapshotsettings" (an XML property list), which the presets menu and `corv` read.

#include "Corvane/presets/UserPresetsError.h"
#include "Corvane/settings/SnapshotSettings.h"

#include <QString>

#include <expected>
#include <filesystem>
#include <functional>

namespace corvane {

class UserPresets {
public:
    // The folder is made when the first preset is written.
    explicit UserPresets(std::filesystem::path folder);
    virtual ~UserPresets() = default;

    // The application's presets folder.
    static std::filesystem::path standardFolder();

    const std::filesystem::path& folder() const { return folder_; }

    // A name as the user typed it, trimmed; refused when empty, when it holds "/" or NUL, or
    // when it starts with "." (it would escape the folder or hide the file).
    static std::expected<QString, UserPresetsError> validName(const QString& typed);

    // Stores the settings under the name (id: the MD5 of the name, name: the name), replacing a
    // preset of that name, in one step; then calls the list-changed callback.
    virtual std::expected<std::filesystem::path, UserPresetsError> saveUserSnapshotSettings(
        const SnapshotSettings& settings, const QString& name);

    std::function<void()> onListChanged;

private:
    std::filesystem::path folder_;
};

} // namespace corvane
