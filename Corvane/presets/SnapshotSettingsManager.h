#pragma once

// The preset files: one SnapshotSettings record per file, as a property list (written as XML, read
// in any form), in the folder "SnapshotSettings" of the application folder, named
// "<preset name>.snapshotsettings". The manager saves them, lists them in the background (newest
// file first), reading each file once there, and gives a preset's look by its id from what the
// listing read; the built-in presets are the entries of the built-in snapshot table.

#include "Corvane/presets/LoadableSnapshotSettings.h"
#include "Corvane/presets/UserPresetsError.h"
#include "Corvane/services/AppFolderError.h"
#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/settings/SnapshotSettings.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

// Why a preset was not saved, and the words that tell the user (or a script) so.
struct PresetSaveFailure {
    UserPresetsError error;
    PresentableError presentable;

    // The description followed by the reason, when there is one.
    std::string text() const;
};

// A QObject so that a listing that ends after the manager has gone finds it gone.
class SnapshotSettingsManager : public QObject {
public:
    using DatedSettings = std::pair<std::filesystem::file_time_type, LoadableSnapshotSettings>;

    static constexpr std::string_view fileExtension = "snapshotsettings";
    // Limits no saved look comes near: a file or a stored name past them is refused (logged), so
    // that no file in the folder can hold up the listing or the menu.
    static constexpr qint64 maximumFileBytes = 4 * 1024 * 1024;
    static constexpr std::size_t maximumNameBytes = 4 * 1024;

    // The application's manager, made on first use (on the main thread) and never released.
    static SnapshotSettingsManager& shared();

    // Presets in the application folder's "SnapshotSettings", looked up on every use.
    SnapshotSettingsManager();
    // Presets in a folder of the caller's.
    explicit SnapshotSettingsManager(std::filesystem::path folder);
    ~SnapshotSettingsManager() override = default;

    // The presets folder, made when missing. When there is no application folder, or the presets
    // folder cannot be made (a file stands there, say), none: logged, and no other folder serves
    // instead, least of all a shared one, where other accounts could plant presets or links.
    virtual std::expected<std::filesystem::path, AppFolderFailure> userSnapshotsSettingsURL() const;

    const std::vector<LoadableSnapshotSettings>& builtInSnapshoptSettings() const { return builtInSnapshoptSettings_; }
    // Replaced as a whole on the main thread when a listing ends; empty until the first one.
    const std::vector<LoadableSnapshotSettings>& userSnapshotSettings() const { return userSnapshotSettings_; }

    // The look of the preset with that id: built-in presets first, then user presets, the first
    // entry of that id in each list. A user preset's look is the one its listing read: no file is
    // read here, so the call never waits on the disk; its pictures are decoded here, which takes
    // long for large ones.
    virtual std::optional<SnapshotAttributes> snapshotAttributes(const std::string& id) const;

    // Lists the folder on the render pool; on the main thread the result replaces the
    // user list and "SnapshotSettingsListHasChanged" is posted, also when nothing changed. Without
    // a presets folder the list is empty.
    virtual void reloadUserSnapshotSettings();

    // The user presets of a folder with their files' modification times, newest first (files of
    // the same time in the folder's order). Visible regular files at the top of the folder that
    // hold a record, whatever their extension; an entry whose status cannot be read (a broken
    // link) is logged and passed over. Each record is checked whole, but its pictures are left
    // undecoded in its stored look. Runs on any thread.
    static std::vector<DatedSettings> retriveLoadableSnapshotSettings(const std::filesystem::path& folder);

    // Stores the record under the name (id: the MD5 of the name, name: the name), replacing a
    // preset of that name in one step, then relists the folder. The name must be usable as a file
    // name (see `checkName`). Failures are logged and shown to the user, a missing presets folder
    // with its reason.
    virtual std::expected<std::filesystem::path, UserPresetsError> saveUserSnapshotSettings(
        const SnapshotSettings& snapshotSettings, const QString& name);
    // The same, for callers that report a failure themselves (scripts): it is logged and given
    // back, never shown.
    std::expected<std::filesystem::path, PresetSaveFailure> storeUserSnapshotSettings(
        const SnapshotSettings& snapshotSettings, const QString& name);
    // storeUserSnapshotSettings in two halves, as a look holding a large picture takes seconds to
    // encode: the name and the folder are checked now; the write returned encodes the record and
    // writes its file on any thread, touching no manager. Relisting is the caller's, after it.
    using PresetWrite = std::function<std::expected<std::filesystem::path, PresetSaveFailure>()>;
    std::expected<PresetWrite, PresetSaveFailure> prepareUserSnapshotSettings(const SnapshotSettings& snapshotSettings,
                                                                             const QString& name);

    // The record of a preset file, its id made from its stored name; none (logged with the reason)
    // when the file cannot be read, holds no record, is over `maximumFileBytes`, stores a name over
    // `maximumNameBytes` or holds a number that is not finite (which no look can be stored with).
    static std::optional<SnapshotSettings> loadUserSnapshotSettings(const std::filesystem::path& url);
    // The same, giving the reason.
    static std::expected<SnapshotSettings, PropertyListError> readUserSnapshotSettings(const std::filesystem::path& url);

    // A preset name is a file name in the folder: refused when empty, when it holds "/" or NUL
    // (it would leave the folder) or when it starts with "." (the file would be hidden, and so
    // never listed).
    static std::expected<void, UserPresetsError> checkName(const QString& name);
    // A name as the user typed it, trimmed, then checked.
    static std::expected<QString, UserPresetsError> validName(const QString& typed);

    // The id of a user preset: the lower-case MD5 of the name's UTF-8 bytes.
    static std::string presetId(std::string_view name);

private:
    enum class PictureDecoding { decoded, skipped };
    // A preset file's record, and its look as stored (null when the record has none).
    struct StoredPreset {
        SnapshotSettings settings;
        Json look;
    };
    static std::expected<StoredPreset, PropertyListError> readStoredPreset(const std::filesystem::path& url,
                                                                          PictureDecoding pictures);
    // The same, logged as loadUserSnapshotSettings logs.
    static std::optional<StoredPreset> loadStoredPreset(const std::filesystem::path& url, PictureDecoding pictures);

    explicit SnapshotSettingsManager(std::optional<std::filesystem::path> folder);

    std::optional<std::filesystem::path> folder_; // none: the application's folder
    std::vector<LoadableSnapshotSettings> builtInSnapshoptSettings_;
    std::vector<LoadableSnapshotSettings> userSnapshotSettings_;
    // Listings are numbered as they start; one that ends after a later one is dropped, so that
    // the list shown is always the folder as last read.
    std::uint64_t listingsStarted_ = 0;
    std::uint64_t listingShown_ = 0;

    void publish(std::uint64_t listing, std::vector<DatedSettings> listed);
};

} // namespace corvane
