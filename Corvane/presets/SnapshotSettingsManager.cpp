#include "Corvane/presets/SnapshotSettingsManager.h"

#include "Corvane/services/AppConfig.h"
#include "Corvane/services/AppFolders.h"
#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/services/NotificationNames.h"
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "commons/files/FileError.h"
#include "commons/logging/AppLogger.h"
#include "commons/notifications/NotificationCenter.h"
#include "commons/text/Strings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <system_error>

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::unexpected<UserPresetsError> presetNotSaved(UserPresetsError error)
{
    wren::AppLogger::error(error, "saveUserSnapshotSettings(snapshotSettings:with:)", 144);
    presentError(error);
    return std::unexpected(error);
}

std::unexpected<UserPresetsError> presetNotWritten(const PropertyListError& cause)
{
    wren::AppLogger::error(cause, "saveUserSnapshotSettings(snapshotSettings:with:)", 144);
    presentError(cause);
    return std::unexpected(cause.code == PropertyListError::Code::cannotEncode ? UserPresetsError::cannotEncode
                                                                              : UserPresetsError::cannotWrite);
}

fs::path presetsTemporaryFolder()
{
    std::error_code ignored;
    const fs::path folder = fs::temp_directory_path(ignored);
    return folder.empty() ? fs::path("/tmp") : folder;
}

bool isHidden(const fs::path& item) { return item.filename().string().starts_with('.'); }

} // namespace

SnapshotSettingsManager& SnapshotSettingsManager::shared()
{
    static SnapshotSettingsManager* const manager = new SnapshotSettingsManager();
    return *manager;
}

SnapshotSettingsManager::SnapshotSettingsManager() : SnapshotSettingsManager(std::nullopt) {}

SnapshotSettingsManager::SnapshotSettingsManager(std::filesystem::path folder)
    : SnapshotSettingsManager(std::optional<std::filesystem::path>(std::move(folder)))
{
}

SnapshotSettingsManager::SnapshotSettingsManager(std::optional<std::filesystem::path> folder) : folder_(std::move(folder))
{
    for (const std::string& name : BuiltInSnapshotAttributes::names())
        builtInSnapshoptSettings_.push_back({name, name, std::nullopt});
    reloadUserSnapshotSettings();
}

std::filesystem::path SnapshotSettingsManager::userSnapshotsSettingsURL() const
{
    fs::path folder;
    if (folder_) {
        folder = *folder_;
    } else {
        const auto application = AppConfig::applicationSupportDirectoryURL(); // logs its own failure
        if (!application) return presetsTemporaryFolder();
        folder = *application / AppFolders::snapshotSettings;
    }
    const auto made = makeFolder(folder);
    if (made) return *made;
    logFolderFailure(made.error(), "userSnapshotsSettingsURL", 34);
    return presetsTemporaryFolder();
}

std::optional<SnapshotAttributes> SnapshotSettingsManager::snapshotAttributes(const std::string& id) const
{
    const auto withId = [&id](const LoadableSnapshotSettings& entry) { return entry.id == id; };
    if (const auto builtIn = std::ranges::find_if(builtInSnapshoptSettings_, withId);
        builtIn != builtInSnapshoptSettings_.end())
        return BuiltInSnapshotAttributes::lookup(builtIn->name);
    const auto user = std::ranges::find_if(userSnapshotSettings_, withId);
    if (user == userSnapshotSettings_.end() || !user->url) return std::nullopt;
    auto settings = loadUserSnapshotSettings(*user->url);
    if (!settings) return std::nullopt;
    return std::move(settings->snapshotAttributes);
}

void SnapshotSettingsManager::reloadUserSnapshotSettings()
{
    auto* application = QCoreApplication::instance();
    if (!application) return; // no main event loop to publish on
    // The result is handed to the main thread, where a manager gone in the meantime is seen and
    // the result dropped.
    QThreadPool::globalInstance()->start(
        [application, manager = QPointer<SnapshotSettingsManager>(this), folder = userSnapshotsSettingsURL(),
         listing = ++listingsStarted_] {
            QMetaObject::invokeMethod(
                application,
                [manager, listing, listed = retriveLoadableSnapshotSettings(folder)]() mutable {
                    if (manager) manager->publish(listing, std::move(listed));
                },
                Qt::QueuedConnection);
        });
}

void SnapshotSettingsManager::publish(std::uint64_t listing, std::vector<DatedSettings> listed)
{
    if (listing < listingShown_) return; // overtaken by a later reading of the folder
    listingShown_ = listing;
    userSnapshotSettings_.clear();
    userSnapshotSettings_.reserve(listed.size());
    for (auto& [date, entry] : listed) userSnapshotSettings_.push_back(std::move(entry));
    wren::NotificationCenter::defaultCenter().post(NotificationName::snapshotSettingsListHasChanged);
}

std::vector<SnapshotSettingsManager::DatedSettings> SnapshotSettingsManager::retriveLoadableSnapshotSettings(
    const std::filesystem::path& folder)
{
    std::vector<DatedSettings> listed;
    std::error_code error;
    // Increments through error codes: an iterator that fails to advance ends the listing.
    for (fs::directory_iterator items(folder, error), end; !error && items != end; items.increment(error)) {
        const fs::directory_entry& item = *items;
        if (isHidden(item.path())) continue;
        const bool directory = item.is_directory(error);
        const auto modified = error ? fs::file_time_type() : item.last_write_time(error);
        if (error) {
            wren::AppLogger::error(wren::FileError{wren::FileError::Code::cannotRead, item.path(), {}, error},
                                   "retriveLoadableSnapshotSettings()", 116);
            break;
        }
        if (directory) continue;
        auto settings = loadUserSnapshotSettings(item.path());
        if (!settings) continue;
        listed.emplace_back(modified, LoadableSnapshotSettings{settings->id, settings->name, item.path()});
    }
    std::ranges::stable_sort(listed, std::ranges::greater(), &DatedSettings::first);
    return listed;
}

std::optional<SnapshotSettings> SnapshotSettingsManager::loadUserSnapshotSettings(const std::filesystem::path& url)
{
    auto settings = SnapshotSettings::read(url);
    if (!settings) {
        wren::AppLogger::error("unable to read settings at "
                               + QUrl::fromLocalFile(QString::fromStdString(url.string())).toString().toStdString());
        wren::AppLogger::error(settings.error(), "loadUserSnapshotSettings(at:)", 159);
        return std::nullopt;
    }
    settings->id = presetId(settings->name);
    return std::move(*settings);
}

std::expected<std::filesystem::path, UserPresetsError> SnapshotSettingsManager::saveUserSnapshotSettings(
    const SnapshotSettings& snapshotSettings, const QString& name)
{
    if (const auto checked = checkName(name); !checked) return presetNotSaved(checked.error());
    const std::string utf8Name = name.toStdString();
    const fs::path file = userSnapshotsSettingsURL() / (utf8Name + "." + std::string(fileExtension));

    SnapshotSettings preset = snapshotSettings;
    preset.id = presetId(utf8Name);
    preset.name = utf8Name;
    if (const auto written = preset.write(file); !written) return presetNotWritten(written.error());
    reloadUserSnapshotSettings();
    return file;
}

std::expected<void, UserPresetsError> SnapshotSettingsManager::checkName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/'))
        || name.contains(QChar(u'\0')))
        return std::unexpected(UserPresetsError::invalidName);
    return {};
}

std::expected<QString, UserPresetsError> SnapshotSettingsManager::validName(const QString& typed)
{
    QString name = typed.trimmed();
    if (const auto checked = checkName(name); !checked) return std::unexpected(checked.error());
    return name;
}

std::string SnapshotSettingsManager::presetId(std::string_view name) { return wren::md5(name); }

} // namespace corvane
