#include "Corvane/documents/CorvaneDocument.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/documents/CorvaneDocumentPrivate.h"
#include "Corvane/documents/DocumentRendering.h"
#include "Corvane/documents/PackageFiles.h"
#include "Corvane/documents/ThumbnailDecoding.h"
#include "Corvane/services/AppConfig.h"
#include "commons/logging/AppLogger.h"
#include "commons/logging/WorkerExceptions.h"
#include "commons/notifications/NotificationCenter.h"
#include "platform/system/WorkPools.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>


namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr int saveThumbnailPngDataLogLine = 248;
// The frame of a recording that stands for it.
constexpr RationalTime movieThumbnailTime{100, 600};

// Whether the bytes hold a whole picture: a PNG cut short by a killed writer ends before its
// closing chunk.
bool isCompleteImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    if (!reader.canRead()) return false;
    static const QByteArray pngEnd = QByteArray::fromHex("0000000049454e44ae426082");
    return reader.format() != "png" || bytes.endsWith(pngEnd);
}

} // namespace

void writeThumbnailPngData(const QByteArray& png, const fs::path& documentUrl)
{
    if (auto written = replacePackageFile(documentUrl / thumbnailFileName, png); !written)
        wren::AppLogger::error(wren::AppLogger::errorLine("saveThumbnailPngData()", saveThumbnailPngDataLogLine,
                                                          errorDescription(written.error()),
                                                          errorFailureReason(written.error())));
}

std::optional<QByteArray> CorvaneDocument::renderThumbnail(const DocumentState& state)
{
    if (!state.content) return std::nullopt;
    const SnapshotContent content = corvane::resolvedContent(*state.content, state.documentUrl);
    switch (state.content->contentType) {
    case ContentType::text:
    case ContentType::image:
        if (const auto* text = std::get_if<QString>(&content)) return imagePngDataThumbnail(state.settings, *text);
        if (const auto* image = std::get_if<QImage>(&content)) return imagePngDataThumbnail(state.settings, *image);
        return std::nullopt;
    case ContentType::video:
        if (const auto* movie = std::get_if<MovieContent>(&content))
            return videoPngDataThumbnail(state.settings, *movie, movieThumbnailTime);
        wren::AppLogger::error("unable go get video content to create thumbnail");
        return std::nullopt;
    case ContentType::none: return std::nullopt;
    }
    return std::nullopt;
}

void CorvaneDocument::setThumbnailRenderer(ThumbnailRenderer renderer) { d->thumbnailRenderer = std::move(renderer); }

void CorvaneDocument::setThumbnailDelay(std::chrono::milliseconds delay) { d->thumbnailDelay = delay; }

std::optional<QByteArray> CorvaneDocument::thumnailPngData() const { return d->thumbnailBytes(); }

void CorvaneDocument::scheduleThumbnailUpdate()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { scheduleThumbnailUpdate(); }, Qt::QueuedConnection);
        return;
    }
    if (d->thumbnailTimer) return; // one is pending or rendering; it covers this change
    d->thumbnailTimer = std::make_unique<QTimer>();
    d->thumbnailTimer->setSingleShot(true);
    d->thumbnailTimer->setTimerType(Qt::PreciseTimer);
    d->thumbnailTimer->setInterval(d->thumbnailDelay);
    QObject::connect(d->thumbnailTimer.get(), &QTimer::timeout, [weak = weak_from_this()] {
        if (const auto document = weak.lock()) document->updateThumbnail();
    });
    d->thumbnailTimer->start();
}

void CorvaneDocument::updateThumbnail()
{
    d->renderingSelf = shared_from_this();
    // A large package's settings are read away from the GUI thread first; the document waits.
    if (!settingsReadyToShow()) return readSettingsInBackground([this] { renderThumbnailOfState(); });
    renderThumbnailOfState();
}

void CorvaneDocument::renderThumbnailOfState()
{
    DocumentState copy = state();
    copy.thumbnailPng.reset();
    renderPool().start([this, copy = std::move(copy), render = d->thumbnailRenderer]() mutable {
        // A content record let go is read back here, not into the document: a large picture takes
        // seconds to decode, and a document left need not hold it again.
        if (!copy.content && copy.documentUrl) {
            copy.content = readContentRecord(*copy.documentUrl);
            if (!copy.content) wren::AppLogger::error("cannot reload contentData");
        }
        // A render that fails leaves the thumbnail as it was: the list shows the application's
        // icon for a document without one.
        std::optional<QByteArray> png = wren::catchingWorkerExceptions(
            "The thumbnail's render", [&] { return render(copy); }, [] { return std::optional<QByteArray>(); });
        // The document waits for this call (renderingSelf), so the pointer is good.
        QMetaObject::invokeMethod(
            this, [this, png = std::move(png), generation = copy.generation] { thumbnailDidRender(png, generation); },
            Qt::QueuedConnection);
    });
}

void CorvaneDocument::thumbnailDidRender(std::optional<QByteArray> png, std::uint64_t generation)
{
    const std::shared_ptr<CorvaneDocument> keepAlive = std::move(d->renderingSelf);
    d->renderedGeneration = generation;
    if (png) {
        d->setThumbnailBytes(*png);
        d->thumbnailGeneration = generation;
        saveThumbnailPngData();
    }
    d->thumbnailTimer.reset();
    wren::NotificationCenter::defaultCenter().post(thumbnailUpdatedNotification, this);
    // A change made while the copy rendered is not in this thumbnail.
    if (generation != d->generation) scheduleThumbnailUpdate();
}

std::optional<QByteArray> readThumbnailPngData(const fs::path& documentUrl)
{
    auto bytes = readPackageFile(documentUrl / thumbnailFileName);
    if (!bytes || !isCompleteImage(*bytes)) return std::nullopt;
    return std::move(*bytes);
}

void CorvaneDocument::loadThumbnailPngData()
{
    if (!d->documentUrl) return;
    if (auto bytes = readThumbnailPngData(*d->documentUrl)) {
        d->setThumbnailBytes(std::move(*bytes));
        d->thumbnailGeneration = d->writes->writtenGeneration.load();
    }
}

QImage CorvaneDocument::thumbnailImage()
{
    if (!d->thumbnailBytes()) loadThumbnailPngData();
    if (QImage shown = thumbnailImage(*this); !shown.isNull()) return shown;
    renderMissingThumbnail();
    return image(QStringLiteral("AppIcon"), AppConfig::thumbnailSize);
}

QImage CorvaneDocument::thumbnailImage(const CorvaneDocument& from)
{
    const auto bytes = from.d->thumbnailBytes();
    return bytes ? decodeThumbnail(*bytes) : QImage();
}

void CorvaneDocument::renderMissingThumbnail()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { renderMissingThumbnail(); }, Qt::QueuedConnection);
        return;
    }
    // A document that renders nothing (its media unreadable, no content) is not rendered again
    // and again while it is shown: only a change of it is worth another try.
    if (d->renderedGeneration == d->generation) return;
    scheduleThumbnailUpdate();
}

std::optional<QImage> CorvaneDocument::snapshotImage()
{
    if (contentData().contentType == ContentType::video) {
        wren::AppLogger::error("use snapshotImage(at:) for movie");
        return std::nullopt;
    }
    const SnapshotSettings settings = snapshotSettings();
    const SnapshotContent content = resolvedContent();
    if (const auto* text = std::get_if<QString>(&content)) return corvane::snapshotImage(settings, *text);
    if (const auto* image = std::get_if<QImage>(&content)) return corvane::snapshotImage(settings, *image);
    return std::nullopt;
}

} // namespace corvane
