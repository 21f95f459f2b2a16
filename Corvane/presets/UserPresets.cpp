/*
 * Stores snapshot settings as named preset files in one folder. A save runs in a fixed order:
 * check the name, derive the id from it, test the encoding, make the folder, write the file, then
 * tell the listener. Each failure on that path goes through one helper that logs it, shows it and
 * hands it back, so a failed save never reaches the listener.
 */
#include "Corvane/presets/UserPresets.h"

#include "Corvane/services/AppConfig.h"
#include "Corvane/services/AppFolders.h"
#include "Corvane/services/ErrorPresenter.h"
#include "commons/logging/AppLogger.h"

#include <QCryptographicHash>

#include <system_error>

namespace corvane {
namespace {

constexpr std::string_view presetExtension = ".snapshotsettings";

std::unexpected<UserPresetsError> failed(UserPresetsError error)
{
    wren::AppLogger::error(error, "saveUserSnapshotSettings(snapshotSettings:with:)", 144);
    presentError(error);
    return std::unexpected(error);
}

} // namespace

UserPresets::UserPresets(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path UserPresets::standardFolder()
{
    // The application folder as every other folder of the application finds it; without one
    // the presets have nowhere to go and writing them fails.
    const auto application = AppConfig::applicationSupportDirectoryURL();
    if (!application) return {};
    return *application / AppFolders::snapshotSettings;
}

std::expected<QString, UserPresetsError> UserPresets::validName(const QString& typed)
{
    const QString name = typed.trimmed();
    // A leading dot also rules out "." and "..", and a slash would lead out of the folder.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/'))
        || name.contains(QChar(u'\0')))
        return std::unexpected(UserPresetsError::invalidName);
    return name;
}

std::expected<std::filesystem::path, UserPresetsError> UserPresets::saveUserSnapshotSettings(
    const SnapshotSettings& settings, const QString& name)
{
    // The name becomes a file name: nothing but a plain one may reach the file system.
    const auto valid = validName(name);
    // Typed text must have gone through validName first: " Warm" trims to "Warm", differs from
    // what was passed, and is refused here.
    if (!valid || *valid != name) return failed(UserPresetsError::invalidName);

    SnapshotSettings preset = settings;
    const QByteArray utf8 = name.toUtf8();
    // The id depends on the name alone, so saving again under one name keeps the id.
    preset.id = QCryptographicHash::hash(utf8, QCryptographicHash::Md5).toHex().toStdString();
    preset.name = utf8.toStdString();
    // Tested before the disk is touched, so settings that cannot be encoded create no folder.
    if (!preset.propertyList()) return failed(UserPresetsError::cannotEncode);

    std::error_code error;
    // A folder that already exists is no error here.
    if (!folder_.empty()) std::filesystem::create_directories(folder_, error);
    if (folder_.empty() || error) return failed(UserPresetsError::cannotWrite);
    // Appended as text, so dots in a name survive: "v1.2" becomes "v1.2.snapshotsettings".
    const std::filesystem::path file = folder_ / (utf8.toStdString() + std::string(presetExtension));
    if (!preset.write(file)) return failed(UserPresetsError::cannotWrite);
    if (onListChanged) onListChanged();
    return file;
}

} // namespace corvane
