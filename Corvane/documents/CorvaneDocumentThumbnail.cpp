#include "Corvane/documents/CorvaneDocument.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/documents/CorvaneDocumentPrivate.h"
#include "Corvane/documents/DocumentRendering.h"
#include "Corvane/documents/ThumbnailDecoding.h"
#include "Corvane/services/AppConfig.h"
#include "commons/logging/AppLogger.h"
#include "commons/notifications/NotificationCenter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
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

void saveThumbnailPngData(const QByteArray& png, const fs::path& documentUrl)
{
    if (!writeMemberAtomically(documentUrl / thumbnailFileName, png))
        wren::AppLogger::error(wren::AppLogger::errorLine("saveThumbnailPngData()", saveThumbnailPngDataLogLine,
                                                          errorDescription(CorvaneDocumentError::cannotWrite),
                                                          errorFailureReason(CorvaneDocumentError::cannotWrite)));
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
        if (const auto document = weak.lock()) document->thumbnailTimerDidFire();
    });
    d->thumbnailTimer->start();
}

void CorvaneDocument::thumbnailTimerDidFire()
{
    d->renderingSelf = shared_from_this();
    contentData(); // the copy carries the content record
    DocumentState copy = state();
    copy.thumbnailPng.reset();
    QThreadPool::globalInstance()->start([this, copy = std::move(copy), render = d->thumbnailRenderer] {
        std::optional<QByteArray> png = render(copy);
        // The document waits for this call (renderingSelf), so the pointer is good.
        QMetaObject::invokeMethod(
            this, [this, png = std::move(png), generation = copy.generation] { thumbnailDidRender(png, generation); },
            Qt::QueuedConnection);
    });
}

void CorvaneDocument::thumbnailDidRender(std::optional<QByteArray> png, std::uint64_t generation)
{
    const std::shared_ptr<CorvaneDocument> keepAlive = std::move(d->renderingSelf);
    if (png) {
        d->setThumbnailBytes(*png);
        std::error_code ec;
        if (d->documentUrl && fs::is_directory(*d->documentUrl, ec)) saveThumbnailPngData(*png, *d->documentUrl);
    }
    d->thumbnailTimer.reset();
    wren::NotificationCenter::defaultCenter().post(thumbnailUpdatedNotification, this);
    // A change made while the copy rendered is not in this thumbnail.
    if (generation != d->generation) scheduleThumbnailUpdate();
}

std::optional<QByteArray> readThumbnailPngData(const fs::path& documentUrl)
{
    QFile file(QString::fromStdString((documentUrl / thumbnailFileName).string()));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (!isCompleteImage(bytes)) return std::nullopt;
    return bytes;
}

void CorvaneDocument::loadThumbnailPngData()
{
    if (!d->documentUrl) return;
    if (auto bytes = readThumbnailPngData(*d->documentUrl)) d->setThumbnailBytes(std::move(*bytes));
}

QImage CorvaneDocument::thumbnailImage()
{
    if (!d->thumbnailBytes()) loadThumbnailPngData();
    if (const auto bytes = d->thumbnailBytes()) {
        if (QImage shown = decodeThumbnail(*bytes); !shown.isNull()) return shown;
    }
    scheduleThumbnailUpdate();
    return image(QStringLiteral("AppIcon"), AppConfig::thumbnailSize);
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
