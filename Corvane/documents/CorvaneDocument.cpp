#include "Corvane/documents/CorvaneDocument.h"

#include "Corvane/documents/CorvaneDocumentPrivate.h"
#include "commons/logging/AppLogger.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QThreadPool>

#include <system_error>

namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr int reloadSnapshotSettingsLogLine = 209;

QString qtPath(const fs::path& file) { return QString::fromStdString(file.string()); }

std::expected<QByteArray, CorvaneDocumentError> readMember(const fs::path& file)
{
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::unexpected(CorvaneDocumentError::cannotRead);
    QFile input(qtPath(file));
    if (!input.open(QIODevice::ReadOnly)) return std::unexpected(CorvaneDocumentError::cannotRead);
    QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError) return std::unexpected(CorvaneDocumentError::cannotRead);
    return bytes;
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

// The package folder, made when missing; a file in its place is refused.
std::expected<void, CorvaneDocumentError> preparePackage(const fs::path& url)
{
    std::error_code ec;
    const auto status = fs::status(url, ec);
    if (fs::exists(status)) {
        if (!fs::is_directory(status)) return std::unexpected(CorvaneDocumentError::cannotSave);
        return {};
    }
    if (!fs::create_directories(url, ec) && ec) return std::unexpected(CorvaneDocumentError::cannotWrite);
    return {};
}

} // namespace

bool writeMemberAtomically(const fs::path& file, const QByteArray& bytes)
{
    QSaveFile output(qtPath(file));
    if (!output.open(QIODevice::WriteOnly)) return false;
    if (output.write(bytes) != bytes.size()) return false;
    return output.commit();
}

CorvaneDocument::CorvaneDocument() : d(std::make_unique<Private>()) {}

CorvaneDocument::~CorvaneDocument() = default;

const std::optional<fs::path>& CorvaneDocument::documentUrl() const { return d->documentUrl; }

void CorvaneDocument::setDocumentUrl(std::optional<fs::path> url) { d->documentUrl = std::move(url); }

QUndoStack& CorvaneDocument::undoManager() { return d->undoManager; }

std::expected<void, CorvaneDocumentError> CorvaneDocument::load(const fs::path& url)
{
    auto settings = SnapshotSettings::read(url / settingsFileName);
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

std::expected<CorvaneDocument::ListedPackage, CorvaneDocumentError>
CorvaneDocument::readListedPackage(const fs::path& url)
{
    if (auto settings = SnapshotSettings::read(url / settingsFileName); !settings)
        return std::unexpected(settingsError(settings.error()));
    const auto bytes = readMember(url / contentFileName);
    if (!bytes) return std::unexpected(bytes.error());
    if (!ContentData::fromArchive(*bytes)) return std::unexpected(CorvaneDocumentError::malformedDocument);
    return ListedPackage{.url = url, .thumbnailPng = readThumbnailPngData(url)};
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
    if (auto package = preparePackage(url); !package) return package;

    if (auto settings = state.settings.write(url / settingsFileName); !settings)
        return std::unexpected(settingsError(settings.error()));

    // The content file is rewritten only when the content changed since it was last written.
    if (state.content && state.content->hasChanges) {
        const auto archive = state.content->archive();
        if (!archive) {
            wren::AppLogger::error("cannot archive the content of " + url.string());
            return std::unexpected(CorvaneDocumentError::cannotWrite);
        }
        if (!writeMemberAtomically(url / contentFileName, *archive))
            return std::unexpected(CorvaneDocumentError::cannotWrite);
    }

    if (state.thumbnailPng) saveThumbnailPngData(*state.thumbnailPng, url);
    return {};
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
    const fs::path url = *document->documentUrl();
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

void CorvaneDocument::didWrite(const DocumentState& written)
{
    // A change made while the copy was being written is not on disk yet: it keeps the flag.
    if (!written.content || !written.content->hasChanges || !d->contentData) return;
    if (written.generation == d->generation) d->contentData->hasChanges = false;
}

SnapshotSettings CorvaneDocument::reloadSnapshotSettings() const
{
    if (!d->documentUrl) return SnapshotSettings();
    auto settings = SnapshotSettings::read(*d->documentUrl / settingsFileName);
    if (!settings) {
        wren::AppLogger::error(settings.error(), "reloadSnapshotSettings()", reloadSnapshotSettingsLogLine);
        return SnapshotSettings();
    }
    return std::move(*settings);
}

SnapshotSettings CorvaneDocument::snapshotSettings()
{
    if (!d->snapshotSettings) d->snapshotSettings = reloadSnapshotSettings();
    return *d->snapshotSettings;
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
    d->snapshotSettings.reset();
    if (d->contentData && !d->contentData->hasChanges) d->contentData.reset();
}

SnapshotSettings CorvaneDocument::defaultSnapshotSettings() { return SnapshotSettings::makeBuiltInDefault(); }

} // namespace corvane
