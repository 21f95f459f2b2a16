/*
 * Writes presets as property-list files and keeps an in-memory list of those in the folder beside
 * the built-in ones. A save checks the name and folder, encodes and writes through a closure, then
 * starts a new listing; a listing reads the files on a pool thread and hands the result to
 * `publish` on the main thread. A save never edits the list itself, so a new preset appears only
 * once the listing after it is published. The list and the listing counters have no lock and
 * belong to the main thread, while the static readers and the write closure touch no manager
 * state.
 */
#include "Corvane/presets/SnapshotSettingsManager.h"

#include "Corvane/services/AppConfig.h"
#include "Corvane/services/AppFolders.h"
#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/services/NotificationNames.h"
#include "Corvane/settings/PropertyListBridge.h"
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "CorvaneCore/model/values/Image.h"
#include "CorvaneCore/model/values/PictureEncodingBudget.h"
#include "commons/files/FileError.h"
#include "commons/logging/AppLogger.h"
#include "commons/notifications/NotificationCenter.h"
#include "commons/text/Strings.h"
#include "platform/system/RegularFile.h"
#include "platform/system/WorkPools.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <system_error>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Fixed labels that the three failure helpers below pass to the logger, so failed saves share one
// origin in the log.
constexpr std::string_view saveFunction = "saveUserSnapshotSettings(snapshotSettings:with:)";
constexpr int saveLine = 144;

// The bare `std::unexpected` converts to either result type used here, the prepared write or the
// written path, so both stages of a save can return it directly.
std::unexpected<PresetSaveFailure> presetNotSaved(UserPresetsError error)
{
    wren::AppLogger::error(error, saveFunction, saveLine);
    return std::unexpected(PresetSaveFailure{error, presentable(error)});
}

std::unexpected<PresetSaveFailure> presetNotWritten(const PropertyListError& cause)
{
    wren::AppLogger::error(cause, saveFunction, saveLine);
    // Only an encoding failure keeps its own code; the other causes become cannotWrite. The words
    // shown come from `cause`, so its detailed reason survives this mapping.
    const UserPresetsError error = cause.code == PropertyListError::Code::cannotEncode ? UserPresetsError::cannotEncode
                                                                                       : UserPresetsError::cannotWrite;
    return std::unexpected(PresetSaveFailure{error, presentable(cause)});
}

// No folder to save in: the folder and the system's reason.
std::unexpected<PresetSaveFailure> presetsFolderMissing(const AppFolderFailure& failure)
{
    std::string reason = errorDescription(failure.error);
    if (!failure.folder.empty()) reason += " \"" + failure.folder.string() + "\"";
    // The system's reason is preferred, and the error's general reason fills in when it is empty.
    // With folder /a/b and reason "Denied" the text is: description, "/a/b" in quotes, then
    // Denied.
    reason += " " + (failure.reason.empty() ? errorFailureReason(failure.error).value_or("") : failure.reason);
    const std::string description = errorDescription(UserPresetsError::noFolder);
    wren::AppLogger::error(wren::AppLogger::errorLine(saveFunction, saveLine, description, reason));
    return std::unexpected(PresetSaveFailure{UserPresetsError::noFolder, PresentableError{description, reason}});
}

PropertyListError refusedPreset(std::string reason)
{
    return {PropertyListError::Code::cannotDecode, std::move(reason)};
}

// Looks at the last path component only: a file x inside a folder named .config is listed, a file
// named .x is not.
bool isHidden(const fs::path& item) { return item.filename().string().starts_with('.'); }

} // namespace

SnapshotSettingsManager& SnapshotSettingsManager::shared()
{
    // A pointer to a heap object has no destructor run at exit, when the Qt application object is
    // normally gone already. The first call also starts the first listing, which needs that object
    // to exist.
    static SnapshotSettingsManager* const manager = new SnapshotSettingsManager();
    return *manager;
}

SnapshotSettingsManager::SnapshotSettingsManager() : SnapshotSettingsManager(std::nullopt) {}

// The explicit optional selects the private constructor; a bare path would match this constructor
// again and delegate to itself.
SnapshotSettingsManager::SnapshotSettingsManager(std::filesystem::path folder)
    : SnapshotSettingsManager(std::optional<std::filesystem::path>(std::move(folder)))
{
}

SnapshotSettingsManager::SnapshotSettingsManager(std::optional<std::filesystem::path> folder) : folder_(std::move(folder))
{
    // A built-in preset's name doubles as its id, and it carries neither file nor look, since
    // `snapshotAttributes` takes the look from the table by name.
    for (const std::string& name : BuiltInSnapshotAttributes::names())
        builtInSnapshoptSettings_.push_back({name, name, std::nullopt, nullptr});
    // A virtual call made during construction runs this class's version, so a subclass's override
    // of this method or of the folder lookup is not in effect for the first listing.
    reloadUserSnapshotSettings();
}

std::expected<std::filesystem::path, AppFolderFailure> SnapshotSettingsManager::userSnapshotsSettingsURL() const
{
    fs::path folder;
    if (folder_) {
        folder = *folder_;
    } else {
        const auto application = AppConfig::locateApplicationSupportDirectory();
        if (!application) {
            logFolderFailure(application.error(), "userSnapshotsSettingsURL", 34);
            return std::unexpected(application.error());
        }
        folder = *application / AppFolders::snapshotSettings;
    }
    // Both branches end here, so a caller's folder is created too, and a mere listing can create
    // it, not just a save.
    auto made = makeFolder(folder);
    if (!made) logFolderFailure(made.error(), "userSnapshotsSettingsURL", 34);
    return made;
}

std::optional<SnapshotAttributes> SnapshotSettingsManager::snapshotAttributes(const std::string& id) const
{
    const auto withId = [&id](const LoadableSnapshotSettings& entry) { return entry.id == id; };
    if (const auto builtIn = std::ranges::find_if(builtInSnapshoptSettings_, withId);
        builtIn != builtInSnapshoptSettings_.end())
        return BuiltInSnapshotAttributes::lookup(builtIn->name);
    // Files that store the same name share an id; as the list is newest first, the most recently
    // modified of them is found.
    const auto user = std::ranges::find_if(userSnapshotSettings_, withId);
    if (user == userSnapshotSettings_.end()) return std::nullopt;
    return user->snapshotAttributes();
}

// The capture list is evaluated on the calling thread: the folder is looked up and the number
// taken before the task starts, so numbers follow the order of the calls.
void SnapshotSettingsManager::reloadUserSnapshotSettings()
{
    auto* application = QCoreApplication::instance();
    if (!application) return; // no main event loop to publish on
    // The result is handed to the main thread, where a manager gone in the meantime is seen and
    // the result dropped.
    // Without a folder nothing is listed, though the list is still published.
    renderPool().start(
        [application, manager = QPointer<SnapshotSettingsManager>(this), folder = userSnapshotsSettingsURL(),
         listing = ++listingsStarted_] {
            // `listed` is computed while the inner lambda is being built, which keeps the file
            // reading on the pool thread; only the lambda's body runs in the application's event
            // loop.
            QMetaObject::invokeMethod(
                application,
                [manager, listing,
                 listed = folder ? retriveLoadableSnapshotSettings(*folder) : std::vector<DatedSettings>()]() mutable {
                    if (manager) manager->publish(listing, std::move(listed));
                },
                Qt::QueuedConnection);
        });
}

void SnapshotSettingsManager::publish(std::uint64_t listing, std::vector<DatedSettings> listed)
{
    // If listings 1 and 2 are running and 2 ends first, listingShown_ becomes 2 and 1 is dropped.
    // If 1 ends first, both are shown in turn. Numbers start at 1, so the first result passes the
    // initial 0.
    if (listing < listingShown_) return; // overtaken by a later reading of the folder
    listingShown_ = listing;
    // The old entries are destroyed here, so pointers or iterators into the list must not be kept
    // across a publish.
    userSnapshotSettings_.clear();
    userSnapshotSettings_.reserve(listed.size());
    for (auto& [date, entry] : listed) userSnapshotSettings_.push_back(std::move(entry));
    // Posted last, so that an observer reading the list finds the new entries.
    wren::NotificationCenter::defaultCenter().post(NotificationName::snapshotSettingsListHasChanged);
}

std::vector<SnapshotSettingsManager::DatedSettings> SnapshotSettingsManager::retriveLoadableSnapshotSettings(
    const std::filesystem::path& folder)
{
    std::vector<DatedSettings> listed;
    // A folder that cannot be opened sets `error` at once, the loop never starts and the result is
    // empty.
    std::error_code error;
    // Increments through error codes: an iterator that fails to advance ends the listing.
    for (fs::directory_iterator items(folder, error), end; !error && items != end; items.increment(error)) {
        const fs::directory_entry& item = *items;
        if (isHidden(item.path())) continue;
        // An entry whose status cannot be read (a link to nothing, say) is passed over alone.
        std::error_code status;
        const bool directory = item.is_directory(status);
        // The time is asked for only when the first query succeeded: a successful second call
        // would clear `status` and hide the first failure.
        const auto modified = status ? fs::file_time_type() : item.last_write_time(status);
        if (status) {
            wren::AppLogger::error(wren::FileError{wren::FileError::Code::cannotRead, item.path(), {}, status},
                                   "retriveLoadableSnapshotSettings()", 116);
            continue;
        }
        if (directory) continue;
        auto preset = loadStoredPreset(item.path(), PictureDecoding::skipped);
        // `loadStoredPreset` has already logged the reason, so one bad file costs only its own
        // entry.
        if (!preset) continue;
        // The look as stored: its pictures are decoded when it is shown or applied.
        std::shared_ptr<const Json> look;
        if (preset->settings.snapshotAttributes) look = std::make_shared<const Json>(std::move(preset->look));
        // The id and name come from the record, not the file name, so renaming a file changes
        // neither. Braces evaluate left to right, which lets `presetId` read the name before the
        // next argument moves it away.
        listed.emplace_back(modified, LoadableSnapshotSettings{presetId(preset->settings.name),
                                                               std::move(preset->settings.name), item.path(),
                                                               std::move(look)});
    }
    // Only the times are compared. Times 5, 9, 5 give 9, then the two 5s in the order they were
    // read.
    std::ranges::stable_sort(listed, std::ranges::greater(), &DatedSettings::first);
    return listed;
}

std::expected<SnapshotSettingsManager::StoredPreset, PropertyListError> SnapshotSettingsManager::readStoredPreset(
    const std::filesystem::path& url, PictureDecoding pictures)
{
    const auto bytes = SnapshotSettings::readBytes(url, maximumFileBytes);
    if (!bytes) return std::unexpected(bytes.error());
    auto json = jsonFromPropertyList(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
    if (!json) return std::unexpected(json.error());
    // Checked in the stored tree, before decoding passes over any value: a preset holding a number
    // or a text that no property list can be written with could be applied, but no document could
    // be saved with it.
    if (auto reason = unwritableValue(*json)) return std::unexpected(refusedPreset(std::move(*reason)));
    StoredPreset preset;
    {
        // Lives only to the end of this block, so skipping covers this one decoding and also ends
        // on the early return.
        std::optional<SkippedPictureDecoding> noPictures;
        if (pictures == PictureDecoding::skipped) noPictures.emplace();
        if (auto status = decodeValue(*json, preset.settings); !status)
            return std::unexpected(PropertyListError::fromDecoding(status.error()));
    }
    // Counts UTF-8 bytes, not letters: 4096 bytes pass, which is 2048 two-byte letters, and 4097
    // are refused.
    if (preset.settings.name.size() > maximumNameBytes)
        return std::unexpected(refusedPreset("Its name is longer than " + std::to_string(maximumNameBytes) + " bytes."));
    // Taken last because the move empties that part of the tree, which the check and the decoding
    // above still had to read.
    if (const auto look = json->find("snapshotAttributes"); look != json->end()) preset.look = std::move(*look);
    return preset;
}

std::expected<SnapshotSettings, PropertyListError> SnapshotSettingsManager::readUserSnapshotSettings(
    const std::filesystem::path& url)
{
    // Pictures are decoded in full here, and a failure goes back to the caller without being
    // logged.
    auto preset = readStoredPreset(url, PictureDecoding::decoded);
    if (!preset) return std::unexpected(std::move(preset.error()));
    return std::move(preset->settings);
}

std::optional<SnapshotSettingsManager::StoredPreset> SnapshotSettingsManager::loadStoredPreset(
    const std::filesystem::path& url, PictureDecoding pictures)
{
    auto preset = readStoredPreset(url, pictures);
    if (!preset) {
        wren::AppLogger::error("unable to read settings at "
                               + QUrl::fromLocalFile(QString::fromStdString(url.string())).toString().toStdString());
        wren::AppLogger::error(preset.error(), "loadUserSnapshotSettings(at:)", 159);
        return std::nullopt;
    }
    return std::move(*preset);
}

std::optional<SnapshotSettings> SnapshotSettingsManager::loadUserSnapshotSettings(const std::filesystem::path& url)
{
    auto preset = loadStoredPreset(url, PictureDecoding::decoded);
    if (!preset) return std::nullopt;
    // Replaces whatever id the file held, so the id agrees with the one the listing gives the same
    // name.
    preset->settings.id = presetId(preset->settings.name);
    return std::move(preset->settings);
}

std::string PresetSaveFailure::text() const
{
    // A missing and an empty reason are treated alike, which avoids a trailing space after the
    // description.
    if (!presentable.failureReason || presentable.failureReason->empty()) return presentable.description;
    return presentable.description + " " + *presentable.failureReason;
}

std::expected<std::filesystem::path, UserPresetsError> SnapshotSettingsManager::saveUserSnapshotSettings(
    const SnapshotSettings& snapshotSettings, const QString& name)
{
    auto saved = storeUserSnapshotSettings(snapshotSettings, name);
    if (saved) return std::move(*saved);
    // The failure was logged where it arose, so this adds only the display; the caller gets just
    // the code.
    presentError(saved.error().presentable);
    return std::unexpected(saved.error().error);
}

std::expected<std::filesystem::path, PresetSaveFailure> SnapshotSettingsManager::storeUserSnapshotSettings(
    const SnapshotSettings& snapshotSettings, const QString& name)
{
    const auto write = prepareUserSnapshotSettings(snapshotSettings, name);
    if (!write) return std::unexpected(write.error());
    // Encoding and writing run on the calling thread here, and a failed write starts no listing.
    auto file = (*write)();
    if (file) reloadUserSnapshotSettings();
    return file;
}

std::expected<SnapshotSettingsManager::PresetWrite, PresetSaveFailure>
SnapshotSettingsManager::prepareUserSnapshotSettings(const SnapshotSettings& snapshotSettings, const QString& name)
{
    // Checked before the folder is looked up, so an unusable name creates no folder.
    if (const auto checked = checkName(name); !checked) return presetNotSaved(checked.error());
    const auto folder = userSnapshotsSettingsURL();
    if (!folder) return presetsFolderMissing(folder.error());
    const std::string utf8Name = name.toStdString();
    // The closure owns this copy, so the caller may change or destroy its record before the write
    // runs.
    SnapshotSettings preset = snapshotSettings;
    preset.id = presetId(utf8Name);
    preset.name = utf8Name;
    // The extension is appended as text, so a dot in the name is kept: "v1.2" becomes
    // "v1.2.snapshotsettings".
    return [preset = std::move(preset), file = *folder / (utf8Name + "." + std::string(fileExtension))]()
               -> std::expected<fs::path, PresetSaveFailure> {
        // The listing reads no larger file: a preset past it would be saved and never shown. A
        // picture past it is refused as soon as its encoding passes it, long before it would end.
        const PictureEncodingBudget pictures(static_cast<std::size_t>(maximumFileBytes));
        const auto xml = preset.propertyList();
        // Asked before the encoder's own error, so that a picture over the budget is reported as
        // too large whatever `propertyList` returned.
        if (pictures.exceeded()) return presetNotSaved(UserPresetsError::tooLarge);
        if (!xml) return presetNotWritten(xml.error());
        // The whole text can pass the limit even when the pictures stayed within it; exactly
        // 4194304 bytes are still accepted.
        if (std::ssize(*xml) > maximumFileBytes) return presetNotSaved(UserPresetsError::tooLarge);
        // A nonzero result is an error number, turned into the system's message for the user.
        if (const int error = replaceRegularFile(file, QByteArrayView(xml->data(), std::ssize(*xml))); error != 0)
            return presetNotWritten(
                PropertyListError{PropertyListError::Code::cannotWrite, std::generic_category().message(error) + "."});
        return file;
    };
}

std::expected<void, UserPresetsError> SnapshotSettingsManager::checkName(const QString& name)
{
    // Nothing is trimmed here, so a name of one space passes, as does "a.b".
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/'))
        || name.contains(QChar(u'\0')))
        return std::unexpected(UserPresetsError::invalidName);
    return {};
}

std::expected<QString, UserPresetsError> SnapshotSettingsManager::validName(const QString& typed)
{
    // Trimming must come first: " .x" would pass the check as typed, but becomes ".x" and is
    // refused, and blanks alone become empty and are refused too.
    QString name = typed.trimmed();
    if (const auto checked = checkName(name); !checked) return std::unexpected(checked.error());
    return name;
}

// Depends on the name alone, so saving over a preset of the same name keeps its id.
std::string SnapshotSettingsManager::presetId(std::string_view name) { return wren::md5(name); }

} // namespace corvane
