#include "Corvane/documents/CorvaneDocument.h"

#include "Corvane/documents/CorvaneDocumentPrivate.h"
#include "Corvane/documents/LoadedSettings.h"
#include "Corvane/documents/PackageFiles.h"
#include "Corvane/documents/SaveFailures.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/WorkPools.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr int reloadSnapshotSettingsLogLine = 209;

// The largest settings file the GUI thread reads when a document is shown: about 20 ms of decoding.
constexpr std::uintmax_t settingsReadAtOnceLimit = 256 * 1024;

std::expected<QByteArray, CorvaneDocumentError> readMember(const fs::path& file)
{
    auto bytes = readPackageFile(file);
    if (!bytes) return std::unexpected(CorvaneDocumentError::cannotRead);
    return std::move(*bytes);
}

CorvaneDocumentError settingsError(const PropertyListError& error)
{
    switch (error.code) {
    case PropertyListError::Code::cannotRead: return CorvaneDocumentError::cannotRead;
    case PropertyListError::Code::notPropertyList:
    case PropertyListError::Code::cannotDecode: return CorvaneDocumentError::cannotDecodeSettings;
    case PropertyListError::Code::cannotEncode: return CorvaneDocumentError::cannotEncodeSettings;
    case PropertyListError::Code::cannotWrite: return CorvaneDocumentError::cannotWrite;
    }
    return CorvaneDocumentError::cannotWrite;
}

// The members of a package, written into its folder (or the folder of a package being made).
std::expected<void, CorvaneDocumentError> writeMembers(const DocumentState& state, const fs::path& folder,
                                                       bool newPackage)
{
    const auto settings = state.settings.propertyList();
    if (!settings) return std::unexpected(settingsError(settings.error()));
    if (auto written = replacePackageFile(folder / settingsFileName, *settings); !written) return written;

    // The content file is rewritten only when the content changed since it was last written; a
    // new package always gets one, as a package without it does not load.
    const ContentData empty;
    const ContentData* content = state.content ? &*state.content : (newPackage ? &empty : nullptr);
    if (content && (content->hasChanges || newPackage)) {
        const auto archive = content->archive();
        if (!archive) {
            wren::AppLogger::error("cannot archive the content of " + folder.string());
            return std::unexpected(CorvaneDocumentError::cannotWrite);
        }
        if (auto written = replacePackageFile(folder / contentFileName, *archive); !written) return written;
    }

    if (state.thumbnailPng) writeThumbnailPngData(*state.thumbnailPng, folder);
    return {};
}

// A new package is written whole under its partial name and renamed into place: a full disk or a
// crash leaves no package that would never load. What was left on a failure goes at once.
std::expected<void, CorvaneDocumentError> writeNewPackage(const DocumentState& state, const fs::path& url)
{
    const fs::path partial = partialPackagePath(url);
    std::error_code ec;
    fs::remove_all(partial, ec);
    if (!fs::create_directories(url.parent_path(), ec) && ec) return std::unexpected(writeError(ec.value()));
    if (!fs::create_directory(partial, ec))
        return std::unexpected(ec ? writeError(ec.value()) : CorvaneDocumentError::cannotWrite);
    auto written = writeMembers(state, partial, true);
    if (written) written = movePartialPackage(partial, url);
    if (!written) fs::remove_all(partial, ec);
    return written;
}

// The package's settings as the editor can show and store them again (readLoadedSettings()), what
// was left out logged line by line and kept in `leftOut` when something was. Fails only when the
// file cannot be read at all.
std::expected<SnapshotSettings, PropertyListError> readDocumentSettings(const fs::path& url,
                                                                        std::optional<SettingsLeftOut>* leftOut = nullptr)
{
    const auto bytes = SnapshotSettings::readBytes(url / settingsFileName);
    if (!bytes) return std::unexpected(bytes.error());
    LoadedSettings loaded =
        readLoadedSettings(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
    for (const std::string& line : loaded.leftOut.logLines)
        wren::AppLogger::error("The document at " + url.string() + ": " + line);
    if (leftOut && !loaded.leftOut.empty()) *leftOut = std::move(loaded.leftOut);
    return std::move(loaded.settings);
}

} // namespace

CorvaneDocument::CorvaneDocument() : d(std::make_unique<Private>()) {}

CorvaneDocument::~CorvaneDocument() = default;

const std::optional<fs::path>& CorvaneDocument::documentUrl() const { return d->documentUrl; }

void CorvaneDocument::setDocumentUrl(std::optional<fs::path> url) { d->documentUrl = std::move(url); }

QUndoStack& CorvaneDocument::undoManager() { return d->undoManager; }

std::expected<void, CorvaneDocumentError> CorvaneDocument::load(const fs::path& url)
{
    auto settings = readDocumentSettings(url, &d->settingsLeftOut);
    if (!settings) return std::unexpected(settingsError(settings.error()));
    d->snapshotSettings = std::move(*settings);

    const auto bytes = readMember(url / contentFileName);
    if (!bytes) return std::unexpected(bytes.error());
    auto content = ContentData::fromArchive(*bytes);
    if (!content) return std::unexpected(CorvaneDocumentError::malformedDocument);
    d->contentData = std::move(*content);

    d->documentUrl = url;
    loadThumbnailPngData();
    return {};
}

std::expected<CorvaneDocument::ListedPackage, CorvaneDocument::PackageLoadError>
CorvaneDocument::readListedPackage(const fs::path& url)
{
    const auto refused = [&url](CorvaneDocumentError error, const std::string& reason) {
        return std::unexpected(
            PackageLoadError{error, "The document at " + url.string() + " is not listed: " + reason});
    };
    // Settings that do not decode are no reason to hide the content: the document opens with the
    // default look and says so (readLoadedSettings()), and logListedSettings() tells the log. A
    // file that cannot be read at all is.
    if (const auto settings = SnapshotSettings::readBytes(url / settingsFileName); !settings) {
        const PropertyListError& error = settings.error();
        return refused(settingsError(error), errorDescription(error) + " " + errorFailureReason(error).value_or(""));
    }
    const auto bytes = readPackageFile(url / contentFileName);
    if (!bytes) return refused(CorvaneDocumentError::cannotRead, "content.data: " + errorDescription(bytes.error()));
    if (!ContentData::checkArchive(*bytes))
        return refused(CorvaneDocumentError::malformedDocument, "content.data does not hold a content record.");
    return ListedPackage{.url = url, .thumbnailPng = readThumbnailPngData(url)};
}

void CorvaneDocument::logListedSettings(const fs::path& url)
{
    const auto bytes = SnapshotSettings::readBytes(url / settingsFileName);
    if (!bytes) return; // the listing told it
    const LoadedSettings loaded =
        readLoadedSettings(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
    if (loaded.leftOut.unreadableSettings)
        wren::AppLogger::error("The document at " + url.string() + " is listed: " + loaded.leftOut.logLines.front());
}

void CorvaneDocument::adoptListedPackage(ListedPackage package)
{
    d->documentUrl = std::move(package.url);
    if (package.thumbnailPng) d->setThumbnailBytes(std::move(*package.thumbnailPng));
}

std::expected<void, CorvaneDocumentError> CorvaneDocument::save(const fs::path& url)
{
    // After the saves already asked for, so that this newer state is the one that stays.
    waitForSaves();
    const DocumentState copy = state();
    auto written = write(copy, url);
    if (written) didWrite(copy);
    return written;
}

DocumentState CorvaneDocument::state()
{
    return DocumentState{
        .settings = snapshotSettings(),
        .content = d->contentData,
        .documentUrl = d->documentUrl,
        .generation = d->generation,
        .thumbnailPng = d->thumbnailBytes(),
    };
}

std::expected<void, CorvaneDocumentError> CorvaneDocument::write(const DocumentState& state, const fs::path& url)
{
    if (isLinkedPackage(url)) {
        wren::AppLogger::error("package " + url.string() + " is a link and is not written");
        return std::unexpected(CorvaneDocumentError::linkedPackage);
    }
    std::error_code ec;
    const auto status = fs::symlink_status(url, ec);
    if (!fs::exists(status)) return writeNewPackage(state, url);
    if (!fs::is_directory(status)) return std::unexpected(CorvaneDocumentError::cannotSave);
    return writeMembers(state, url, false);
}

namespace {

// Waits for the last save when the program ends.
QThreadPool& savingQueue()
{
    static QThreadPool queue;
    static const bool serial = (queue.setMaxThreadCount(1), true);
    (void)serial;
    return queue;
}

} // namespace

void CorvaneDocument::saveInBackground(const std::shared_ptr<CorvaneDocument>& document, SaveCompletion completion)
{
    if (!document->documentUrl()) {
        if (completion) completion(std::unexpected(CorvaneDocumentError::cannotSave));
        return;
    }
    saveInBackground(document, *document->documentUrl(), std::move(completion));
}

void CorvaneDocument::saveInBackground(const std::shared_ptr<CorvaneDocument>& document, const fs::path& url,
                                       SaveCompletion completion)
{
    std::weak_ptr<CorvaneDocument> weak = document;
    savingQueue().start([state = document->state(), url, weak, completion = std::move(completion)]() {
        auto written = write(state, url);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state, written, weak, completion]() {
                const auto saved = weak.lock();
                if (!saved) return;
                if (written) saved->didWrite(state);
                if (completion) completion(written);
            },
            Qt::QueuedConnection);
    });
}

void CorvaneDocument::waitForSaves() { savingQueue().waitForDone(); }

bool CorvaneDocument::hasUnsavedChanges() const { return d->writtenGeneration != d->generation; }

std::vector<CorvaneDocument::UnsavedDocument>
CorvaneDocument::saveUnsavedChanges(const std::vector<std::shared_ptr<CorvaneDocument>>& documents,
                                    std::chrono::milliseconds limit)
{
    // Shared with the writes: one that outlives the wait still has somewhere to put its result.
    struct Write {
        std::shared_ptr<CorvaneDocument> document;
        DocumentState state;
        std::optional<std::expected<void, CorvaneDocumentError>> result;
    };
    struct Writes {
        std::mutex mutex;
        std::vector<Write> list;
    };
    const auto writes = std::make_shared<Writes>();
    std::vector<UnsavedDocument> unsaved;
    for (const auto& document : documents) {
        if (!document || !document->hasUnsavedChanges()) continue;
        if (std::ranges::any_of(writes->list, [&](const Write& write) { return write.document == document; })) continue;
        if (!document->documentUrl()) {
            unsaved.push_back({document, CorvaneDocumentError::cannotSave});
            continue;
        }
        writes->list.push_back({document, document->state(), std::nullopt});
    }
    for (std::size_t index = 0; index < writes->list.size(); ++index) {
        savingQueue().start([writes, index] {
            const Write& write = writes->list[index];
            auto written = CorvaneDocument::write(write.state, *write.state.documentUrl);
            std::lock_guard lock(writes->mutex);
            writes->list[index].result = std::move(written);
        });
    }
    savingQueue().waitForDone(static_cast<int>(limit.count()));

    std::lock_guard lock(writes->mutex);
    for (const Write& write : writes->list) {
        if (write.result && *write.result) {
            write.document->didWrite(write.state);
            continue;
        }
        const CorvaneDocumentError error = write.result ? write.result->error() : CorvaneDocumentError::cannotSave;
        if (!write.result)
            wren::AppLogger::error("the document at " + write.state.documentUrl->string() + " was not written within " +
                                   std::to_string(limit.count()) + " ms");
        unsaved.push_back({write.document, error});
    }
    return unsaved;
}

void CorvaneDocument::didWrite(const DocumentState& written)
{
    saveDidSucceed();
    d->writtenGeneration = std::max(d->writtenGeneration, written.generation);
    // A change made while the copy was being written is not on disk yet: it keeps the flag.
    if (!written.content || !written.content->hasChanges || !d->contentData) return;
    if (written.generation == d->generation) d->contentData->hasChanges = false;
}

SnapshotSettings CorvaneDocument::reloadSnapshotSettings() const
{
    if (!d->documentUrl) return SnapshotSettings();
    auto settings = readDocumentSettings(*d->documentUrl);
    if (!settings) {
        wren::AppLogger::error(settings.error(), "reloadSnapshotSettings()", reloadSnapshotSettingsLogLine);
        return SnapshotSettings();
    }
    return std::move(*settings);
}

const SnapshotSettings& CorvaneDocument::snapshotSettings()
{
    if (d->snapshotSettings) return *d->snapshotSettings;
    if (!d->documentUrl) return *(d->snapshotSettings = SnapshotSettings());
    auto settings = readDocumentSettings(*d->documentUrl, &d->settingsLeftOut);
    if (!settings) {
        wren::AppLogger::error(settings.error(), "reloadSnapshotSettings()", reloadSnapshotSettingsLogLine);
        settings = SnapshotSettings();
    }
    d->snapshotSettings = std::move(*settings);
    return *d->snapshotSettings;
}

bool CorvaneDocument::settingsReadyToShow() const
{
    if (d->snapshotSettings || !d->documentUrl) return true;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(*d->documentUrl / settingsFileName, ec);
    return ec || size <= settingsReadAtOnceLimit; // a file that is not there fails fast
}

void CorvaneDocument::readSettingsInBackground(std::function<void()> ready)
{
    if (d->snapshotSettings || !d->documentUrl) return ready();
    struct Read {
        std::optional<SnapshotSettings> settings;
        std::optional<SettingsLeftOut> leftOut;
    };
    const fs::path url = *d->documentUrl;
    renderPool().start([url, weak = weak_from_this(), ready = std::move(ready)] {
        auto read = std::make_shared<Read>();
        if (auto settings = readDocumentSettings(url, &read->leftOut)) read->settings = std::move(*settings);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [url, weak, read, ready] {
                const auto document = weak.lock();
                // A document that read or was given its settings meanwhile keeps those.
                if (document && read->settings && !document->d->snapshotSettings && document->d->documentUrl == url) {
                    document->d->snapshotSettings = std::move(read->settings);
                    if (read->leftOut && !document->d->settingsLeftOut) document->d->settingsLeftOut = std::move(read->leftOut);
                }
                ready();
            },
            Qt::QueuedConnection);
    });
}

std::optional<SettingsLeftOut> CorvaneDocument::takeSettingsLeftOut()
{
    if (d->settingsLeftOutTaken || !d->settingsLeftOut) return std::nullopt;
    d->settingsLeftOutTaken = true;
    return std::exchange(d->settingsLeftOut, std::nullopt);
}

void CorvaneDocument::setSnapshotSettings(SnapshotSettings settings)
{
    d->snapshotSettings = std::move(settings);
    ++d->generation;
    scheduleThumbnailUpdate();
}

qint64 CorvaneDocument::snapshotSettingsChangeCount() const { return d->snapshotSettingsChangeCount; }

void CorvaneDocument::setSnapshotSettingsChangeCount(qint64 count)
{
    // Every set is told, also one that keeps the value: observers reload on each.
    d->snapshotSettingsChangeCount = count;
    emit snapshotSettingsChangeCountChanged();
}

const ContentData& CorvaneDocument::contentData()
{
    if (d->contentData) return *d->contentData;
    std::optional<ContentData> content;
    if (d->documentUrl) {
        if (const auto bytes = readMember(*d->documentUrl / contentFileName)) {
            if (auto archived = ContentData::fromArchive(*bytes)) content = std::move(*archived);
        }
    }
    if (!content) {
        wren::AppLogger::error("cannot reload contentData");
        content.emplace();
    }
    d->contentData = std::move(content);
    return *d->contentData;
}

void CorvaneDocument::releaseLoadedState()
{
    if (hasUnsavedChanges()) return;
    d->snapshotSettings.reset();
    if (d->contentData && !d->contentData->hasChanges) d->contentData.reset();
}

SnapshotSettings CorvaneDocument::defaultSnapshotSettings() { return SnapshotSettings::makeBuiltInDefault(); }

} // namespace corvane
