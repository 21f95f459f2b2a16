#include "Corvane/documents/CorvaneDocument.h"

#include "Corvane/documents/CorvaneDocumentPrivate.h"
#include "Corvane/documents/LoadedSettings.h"
#include "Corvane/documents/PackageFiles.h"
#include "Corvane/documents/SaveFailures.h"
#include "Corvane/documents/UnreadSettingsFile.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/WorkPools.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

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
// The largest content record the GUI thread reads when a document is shown: a picture of about a
// megapixel, decoded in a few milliseconds.
constexpr std::uintmax_t contentReadAtOnceLimit = 256 * 1024;

std::expected<QByteArray, CorvaneDocumentError> readMember(const fs::path& file)
{
    auto bytes = readPackageFile(file);
    if (!bytes) return std::unexpected(CorvaneDocumentError::cannotRead);
    return std::move(*bytes);
}

// Whether a package's settings file is small enough to read within a few milliseconds.
bool settingsReadAtOnce(const fs::path& url)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(url / settingsFileName, ec);
    return ec || size <= settingsReadAtOnceLimit; // a file that is not there fails fast
}

// Whether a package's content record is small enough to read and decode within a few
// milliseconds: a text, a recording's names or a small picture.
bool contentReadAtOnce(const fs::path& url)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(url / contentFileName, ec);
    return ec || size <= contentReadAtOnceLimit; // a file that is not there fails fast
}

// A record let go is freed on the render pool: a large picture's pages take a while to give back.
void releaseOnRenderPool(std::optional<ContentData> record)
{
    if (record && record->image) renderPool().start([record = std::move(record)] {});
}

// Whether a package's settings file is larger than any that is read: refused before a byte is read.
bool settingsPastReadLimit(const fs::path& url)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(url / settingsFileName, ec);
    return !ec && size > std::uintmax_t(SnapshotSettings::maximumFileBytes);
}

// The log's words for settings that could not be read at all, the default look used in their place.
std::string defaultLookLogLine(const PropertyListError& error)
{
    return "settings left out, the default look is used: " + errorDescription(error) + " "
           + errorFailureReason(error).value_or("");
}

// The package's settings as the editor can show and store them again (readLoadedSettings()), what
// was left out logged line by line and kept in `leftOut` when something was. Fails only when the
// file cannot be read at all.
// `unread` is set when the file is there and holds what was not read: it then must not be written
// over unkept (UnreadSettingsFile.h).
std::expected<SnapshotSettings, PropertyListError> readDocumentSettings(const fs::path& url,
                                                                        std::optional<SettingsLeftOut>* leftOut = nullptr,
                                                                        bool* unread = nullptr)
{
    const auto bytes = SnapshotSettings::readBytes(url / settingsFileName);
    if (!bytes) {
        std::error_code ec;
        if (unread) *unread = fs::exists(url / settingsFileName, ec);
        return std::unexpected(bytes.error());
    }
    LoadedSettings loaded =
        readLoadedSettings(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
    for (const std::string& line : loaded.leftOut.logLines)
        wren::AppLogger::error("The document at " + url.string() + ": " + line);
    if (unread) *unread = !loaded.leftOut.empty();
    if (leftOut && !loaded.leftOut.empty()) *leftOut = std::move(loaded.leftOut);
    return std::move(loaded.settings);
}

} // namespace

CorvaneDocumentError settingsError(const PropertyListError& error)
{
    switch (error.code) {
    case PropertyListError::Code::cannotRead: return CorvaneDocumentError::cannotRead;
    case PropertyListError::Code::notPropertyList:
    case PropertyListError::Code::cannotDecode: return CorvaneDocumentError::cannotDecodeSettings;
    case PropertyListError::Code::cannotEncode: return CorvaneDocumentError::cannotEncodeSettings;
    case PropertyListError::Code::cannotWrite: return CorvaneDocumentError::cannotWrite;
    case PropertyListError::Code::tooLarge: return CorvaneDocumentError::settingsTooLarge;
    }
    return CorvaneDocumentError::cannotWrite;
}

CorvaneDocument::CorvaneDocument() : d(std::make_unique<Private>()) {}

CorvaneDocument::~CorvaneDocument()
{
    // The last holder can be a worker (a save or a read that outlived the list's copy). A pending
    // thumbnail timer is the GUI thread's: stopped there, it would fire into freed memory.
    if (d->thumbnailTimer && d->thumbnailTimer->thread() != QThread::currentThread())
        d->thumbnailTimer.release()->deleteLater();
}

const std::optional<fs::path>& CorvaneDocument::documentUrl() const { return d->documentUrl; }

void CorvaneDocument::setDocumentUrl(std::optional<fs::path> url) { d->documentUrl = std::move(url); }

QUndoStack& CorvaneDocument::undoManager() { return d->undoManager; }

std::expected<void, CorvaneDocumentError> CorvaneDocument::load(const fs::path& url)
{
    auto settings = readDocumentSettings(url, &d->settingsLeftOut, &d->settingsFileUnread);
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
    // Settings that do not decode, or that are larger than any that is read, are no reason to hide
    // the content: the document opens with the default look and says so (readLoadedSettings(),
    // holdDefaultLookInPlaceOfUnread()), and logListedSettings() tells the log. A file that cannot be
    // read at all is.
    if (const auto settings = SnapshotSettings::readBytes(url / settingsFileName);
        !settings && !settingsPastReadLimit(url)) {
        const PropertyListError& error = settings.error();
        return refused(settingsError(error), errorDescription(error) + " " + errorFailureReason(error).value_or(""));
    }
    const auto bytes = readPackageFile(url / contentFileName);
    if (!bytes) return refused(CorvaneDocumentError::cannotRead, "content.data: " + errorDescription(bytes.error()));
    const auto type = ContentData::checkArchive(*bytes);
    if (!type) return refused(CorvaneDocumentError::malformedDocument, "content.data does not hold a content record.");
    return ListedPackage{.url = url, .thumbnailPng = readThumbnailPngData(url), .contentType = *type};
}

void CorvaneDocument::logListedSettings(const fs::path& url)
{
    // A file past the read limit is refused before a byte of it is read.
    if (settingsPastReadLimit(url)) {
        if (const auto bytes = SnapshotSettings::readBytes(url / settingsFileName); !bytes)
            wren::AppLogger::error("The document at " + url.string()
                                   + " is listed: " + defaultLookLogLine(bytes.error()));
        return;
    }
    // A file too large to read at once is decoded, and told, when the document is read to be shown
    // or drawn: decoding it here too would cost seconds and hundreds of megabytes at every start.
    if (!settingsReadAtOnce(url)) return;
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
    d->packageContentType = package.contentType;
    if (!package.thumbnailPng) return;
    d->setThumbnailBytes(std::move(*package.thumbnailPng));
    d->thumbnailGeneration = d->generation;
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
    auto settings = readDocumentSettings(*d->documentUrl, &d->settingsLeftOut, &d->settingsFileUnread);
    if (!settings) {
        wren::AppLogger::error(settings.error(), "reloadSnapshotSettings()", reloadSnapshotSettingsLogLine);
        // A package not written yet has no look to lose.
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(*d->documentUrl / settingsFileName, ec)))
            return *(d->snapshotSettings = SnapshotSettings());
        return holdDefaultLookInPlaceOfUnread(settings.error());
    }
    d->snapshotSettings = std::move(*settings);
    return *d->snapshotSettings;
}

// An empty record would show and export a blank picture as if it were the document's look: the
// document holds the default look instead, says so when shown, and knows why.
const SnapshotSettings& CorvaneDocument::holdDefaultLookInPlaceOfUnread(const PropertyListError& error)
{
    d->settingsReadError = error;
    SettingsLeftOut unread;
    unread.unreadableSettings = true;
    unread.logLines.push_back(defaultLookLogLine(error));
    if (!d->settingsLeftOutTaken && !d->settingsLeftOut) d->settingsLeftOut = std::move(unread);
    return *(d->snapshotSettings = SnapshotSettings::makeBuiltInDefault());
}

std::optional<PropertyListError> CorvaneDocument::settingsReadError() const { return d->settingsReadError; }

bool CorvaneDocument::settingsReadyToShow() const
{
    return d->snapshotSettings || !d->documentUrl || settingsReadAtOnce(*d->documentUrl);
}

void CorvaneDocument::readSettingsInBackground(std::function<void()> ready)
{
    if (d->snapshotSettings || !d->documentUrl) return ready();
    struct Read {
        std::optional<SnapshotSettings> settings;
        std::optional<SettingsLeftOut> leftOut;
        bool unread = false;
    };
    const fs::path url = *d->documentUrl;
    renderPool().start([url, weak = weak_from_this(), ready = std::move(ready)] {
        auto read = std::make_shared<Read>();
        if (auto settings = readDocumentSettings(url, &read->leftOut, &read->unread)) read->settings = std::move(*settings);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [url, weak, read, ready] {
                const auto document = weak.lock();
                // A document that read or was given its settings meanwhile keeps those.
                if (document && read->settings && !document->d->snapshotSettings && document->d->documentUrl == url) {
                    document->d->snapshotSettings = std::move(read->settings);
                    document->d->settingsFileUnread = read->unread;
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
    keepUnreadSettingsFile();
    d->snapshotSettings = std::move(settings);
    d->settingsReadError.reset();
    ++d->generation;
    scheduleThumbnailUpdate();
}

std::optional<PresentableError> CorvaneDocument::takeKeptSettingsNotice()
{
    const auto kept = d->unreadSettingsKeeper->takeNewlyKept();
    if (!kept) return std::nullopt;
    return keptSettingsFileNotice(*kept);
}

PresentableError CorvaneDocument::saveFailureNotice(CorvaneDocumentError error) const
{
    const auto failure = d->unreadSettingsKeeper->failure();
    if (error != CorvaneDocumentError::settingsFileNotKept || !failure || !d->documentUrl) return presentable(error);
    return unkeptSettingsFileNotice(*d->documentUrl / settingsFileName, *failure);
}

qint64 CorvaneDocument::snapshotSettingsChangeCount() const { return d->snapshotSettingsChangeCount; }

void CorvaneDocument::setSnapshotSettingsChangeCount(qint64 count)
{
    // Every set is told, also one that keeps the value: observers reload on each.
    d->snapshotSettingsChangeCount = count;
    emit snapshotSettingsChangeCountChanged();
}

std::optional<ContentData> readContentRecord(const fs::path& documentUrl)
{
    const auto bytes = readMember(documentUrl / contentFileName);
    if (!bytes) return std::nullopt;
    auto archived = ContentData::fromArchive(*bytes);
    if (!archived) return std::nullopt;
    return std::move(*archived);
}

bool CorvaneDocument::holdsContentData() const { return d->contentData.has_value(); }

const ContentData& CorvaneDocument::contentData()
{
    if (d->contentData) return *d->contentData;
    holdReadContent(d->documentUrl ? readContentRecord(*d->documentUrl) : std::nullopt);
    return *d->contentData;
}

void CorvaneDocument::holdReadContent(std::optional<ContentData> content)
{
    if (!content) {
        wren::AppLogger::error("cannot reload contentData");
        content.emplace();
    }
    d->contentData = std::move(content);
}

ContentType CorvaneDocument::contentType()
{
    if (!d->contentData && d->packageContentType) return *d->packageContentType;
    return contentData().contentType;
}

bool CorvaneDocument::contentReadyToShow() const
{
    return d->contentData || !d->documentUrl || contentReadAtOnce(*d->documentUrl);
}

void CorvaneDocument::readContentInBackground(std::function<void()> ready)
{
    if (d->contentData || !d->documentUrl) return ready();
    const fs::path url = *d->documentUrl;
    renderPool().start([url, weak = weak_from_this(), ready = std::move(ready)] {
        auto read = std::make_shared<std::optional<ContentData>>(readContentRecord(url));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [url, weak, read, ready] {
                const auto document = weak.lock();
                // A document that read or was given its content meanwhile keeps that.
                if (document && !document->d->contentData && document->d->documentUrl == url)
                    document->holdReadContent(std::move(*read));
                else
                    releaseOnRenderPool(std::exchange(*read, std::nullopt));
                ready();
            },
            Qt::QueuedConnection);
    });
}

std::function<SnapshotContent()> CorvaneDocument::resolvedContentReader()
{
    if (contentReadyToShow()) return [content = resolvedContent()] { return content; };
    return [url = *d->documentUrl] {
        const auto record = readContentRecord(url);
        if (!record) {
            wren::AppLogger::error("cannot reload contentData");
            return SnapshotContent();
        }
        return corvane::resolvedContent(*record, url);
    };
}

void CorvaneDocument::releaseLoadedState()
{
    if (hasUnsavedChanges()) return;
    d->snapshotSettings.reset();
    d->settingsReadError.reset();
    if (d->contentData && !d->contentData->hasChanges) {
        d->packageContentType = d->contentData->contentType;
        releaseOnRenderPool(std::exchange(d->contentData, std::nullopt));
    }
}

SnapshotSettings CorvaneDocument::defaultSnapshotSettings() { return SnapshotSettings::makeBuiltInDefault(); }

} // namespace corvane
