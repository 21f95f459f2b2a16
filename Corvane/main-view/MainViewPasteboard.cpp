// Content coming in (pasted, dropped) and going out (copied, dragged) of the editor.

#include "Corvane/main-view/MainViewController.h"

#include "Corvane/controls/ImageDrawing.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/ContentFileError.h"
#include "Corvane/main-view/DefaultFileName.h"
#include "Corvane/main-view/DraggedPasteboardData.h"
#include "Corvane/main-view/PasteboardCopies.h"
#include "Corvane/main-view/PendingPasteboardContent.h"
#include "Corvane/main-view/PastedMovieFile.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/services/Preference.h"
#include "commons/logging/AppLogger.h"
#include "platform/graphics/ImageDecoding.h"
#include "platform/system/DefaultsStore.h"
#include "platform/system/LocalFilePath.h"
#include "platform/system/RegularFile.h"
#include "platform/system/WorkPools.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>

namespace corvane {
namespace {

// The still reduced, when much larger, to a few times the drag picture's size by picking pixels,
// which reads only the pixels it keeps: the smooth scaling that follows then reads a few thousand
// rows, not the whole of a still of hundreds of megapixels.
QImage dragPicture(const QImage& still, const QSize& pictureSize)
{
    const QSize reduced = pictureSize * 4;
    if (still.width() <= reduced.width() * 2 && still.height() <= reduced.height() * 2) return still;
    return still.scaled(reduced, Qt::KeepAspectRatio, Qt::FastTransformation);
}

std::filesystem::path pastedFilePath(const QUrl& url)
{
    return localFilePath(url);
}

bool isMovieFile(const QUrl& url)
{
    const QString extension = QFileInfo(url.toLocalFile()).suffix().toLower();
    return extension == QLatin1String("mov") || extension == QLatin1String("mp4");
}

// A missing file is simply not content; a pipe, device or folder named there (whose opening could
// wait for ever), a file that cannot be read and a picture too large are refused and reported.
bool isRefusedContentFile(RegularFileError error)
{
    return error != RegularFileError::notFound;
}

// The picture in a local file, read from a regular file only; a null picture for a file that holds
// none, a missing one, or any other URL, which is never fetched.
std::expected<QImage, ContentFileError> pastedImageAtUrl(const QUrl& url)
{
    // A movie is never a picture, and it may be far larger than one: it is only looked at last.
    if (!url.isLocalFile() || isMovieFile(url)) return QImage();
    const std::filesystem::path file = pastedFilePath(url);
    auto bytes = readRegularFile(file);
    if (!bytes) {
        if (isRefusedContentFile(bytes.error())) return std::unexpected(ContentFileError{file, bytes.error()});
        return QImage();
    }
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (isOversizedPicture(reader.size())) return std::unexpected(ContentFileError{file, RegularFileError::tooLarge});
    return reader.read();
}

// The user asked for this file: the refusal is logged and shown.
bool refusePastedFile(const ContentFileError& error)
{
    wren::AppLogger::error(error, "loadContent(from:)", __LINE__);
    presentError(error);
    return false;
}

// Qt counts URLs as text; only text given as such is taken as text.
bool hasPlainText(const QMimeData& mime)
{
    const QStringList formats = mime.formats();
    return std::any_of(formats.begin(), formats.end(),
                       [](const QString& format) { return format.startsWith(QLatin1String("text/plain")); });
}

// The drag types a drop is offered a copy for: pictures of a type we read, plain text, rich text
// (which the desktop knows under two names) and files. A web address is not one of them: nothing
// fetches it, so it is refused unless it comes with a text or a picture.
bool offersAcceptedDragType(const QMimeData& mime)
{
    if (mime.hasImage() || hasPlainText(mime)) return true;
    static const QStringList richTextTypes{QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};
    static const QList<QByteArray> imageTypes = QImageReader::supportedMimeTypes();
    const QStringList formats = mime.formats();
    const bool typed = std::any_of(formats.begin(), formats.end(), [](const QString& format) {
        return richTextTypes.contains(format) || imageTypes.contains(format.toLatin1());
    });
    const QList<QUrl> urls = mime.urls();
    return typed || (!urls.isEmpty() && urls.first().isLocalFile());
}

} // namespace

bool MainViewController::loadContent(const QMimeData& mime)
{
    const QList<QUrl> urls = mime.urls();
    if (!urls.isEmpty()) {
        auto image = pastedImageAtUrl(urls.first());
        if (!image) return refusePastedFile(image.error());
        if (!image->isNull()) {
            queueNewDocument(std::move(*image));
            return true;
        }
    }
    if (hasPlainText(mime)) {
        queueNewDocument(mime.text());
        return true;
    }
    if (mime.hasImage()) {
        if (QImage image = qvariant_cast<QImage>(mime.imageData()); !image.isNull()) {
            queueNewDocument(std::move(image));
            return true;
        }
    }
    // The last chance: a movie file (a file that is a picture was taken above).
    if (urls.isEmpty() || !urls.first().isLocalFile() || !isMovieFile(urls.first())) return false;
    const std::filesystem::path movie = pastedFilePath(urls.first());
    if (const auto checked = checkRegularFile(movie); !checked && isRefusedContentFile(checked.error()))
        return refusePastedFile(ContentFileError{movie, checked.error()});
    takePastedMovieFile(movie);
    return true;
}

// A file under a movie's name is read for what it holds away from the GUI thread (the media
// reader opens the movie's index, a text or a picture is read whole), and its document queued.
void MainViewController::takePastedMovieFile(const std::filesystem::path& file)
{
    longWorkPool().start([self = QPointer(this), file, openModule = services_.openMovieModule] {
        const auto probe = [&openModule](const std::filesystem::path& path) -> std::optional<MovieModule::MediaTracks> {
            // Without the media reader the file is handed on as the movie it is named as: the
            // player then says why it cannot be shown.
            const auto module = openModule ? openModule() : movieModule();
            if (!module) return MovieModule::MediaTracks{true, false};
            return (*module)->mediaTracks(path);
        };
        auto content = readPastedMovieFile(file, probe);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, content = std::move(content)] {
                if (!self) return;
                if (!content) {
                    wren::AppLogger::error(errorDescription(content.error()) + " " +
                                           errorFailureReason(content.error()).value_or(""));
                    return presentError(content.error());
                }
                self->newDocumentWithContent(*content);
            },
            Qt::QueuedConnection);
    });
}

// The document is made once the caller (a paste or a drop handler) has returned.
void MainViewController::queueNewDocument(SnapshotContent content)
{
    QMetaObject::invokeMethod(
        this,
        [self = QPointer(this), content = std::move(content)] {
            if (self) self->newDocumentWithContent(content);
        },
        Qt::QueuedConnection);
}

QString MainViewController::defaultFileName(const QString& extension) const
{
    const ContentType kind = document_ ? document_->contentData().contentType : ContentType::none;
    return corvane::defaultFileName(kind, extension, services_.now());
}

std::optional<PasteboardSource> MainViewController::pasteboardSourceForContent()
{
    if (!document_) return std::nullopt;
    const bool alternate = services_.modifiers && services_.modifiers().testFlag(Qt::AltModifier);
    switch (document_->contentData().contentType) {
    case ContentType::image:
    case ContentType::text: {
        if (!imageView || imageView->image().isNull()) return std::nullopt;
        return pasteboardSourceForImage(imageView->image(), alternate, true);
    }
    case ContentType::video: {
        if (!alternate) return std::nullopt;
        applyPendingMoviePreview(); // the frame as the last change draws it
        const std::optional<QImage> frame = moviePlayer().currentFrameImage();
        if (!frame || frame->isNull()) return std::nullopt;
        return pasteboardSourceForImage(*frame, false, false);
    }
    case ContentType::none: return std::nullopt;
    }
    return std::nullopt;
}

// The picture is shared, not copied; the clock is read now, when the user copies or drags.
PasteboardSource MainViewController::pasteboardSourceForImage(const QImage& image, bool jpeg, bool logPngFailure) const
{
    return PasteboardSource{image, jpeg, logPngFailure, services_.temporaryImagesFolder(), services_.now()};
}

std::optional<MainViewController::PasteboardItem> MainViewController::createPasteboardItemForContent()
{
    std::optional<PasteboardSource> source = pasteboardSourceForContent();
    if (!source) return std::nullopt;
    const PasteboardContentResult content = services_.makePasteboardContent(*source);
    if (!content) return std::nullopt;
    return PasteboardItem{content->mimeData(), source->image};
}

// The drag starts at once with data still being made on the long-work pool: a drop that comes
// first waits for it, the window going on, and shows the progress note meanwhile.
std::optional<DraggingItem> MainViewController::draggingItem(DragDropView&, const QPoint&)
{
    std::optional<PasteboardSource> source = pasteboardSourceForContent();
    if (!source) return std::nullopt;
    const QSizeF size = DragDropView::dragImageSize(source->image.deviceIndependentSize());
    if (size.isEmpty()) return std::nullopt;
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap((size * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        drawHighQuality(painter, dragPicture(source->image, pixmap.size()), QRectF(QPointF(0, 0), size));
    }
    const QStringList types = source->expectedTypes();
    auto pending = PendingPasteboardContent::start(services_.makePasteboardContent, std::move(*source));
    const auto waiting = [showToast = services_.showToast, dismissToast = services_.dismissToast](bool waits) {
        if (waits && showToast) showToast(PasteboardCopies::progressNote, 0);
        if (!waits && dismissToast) dismissToast();
    };
    // The picture is centred on the pointer.
    const QPoint hotSpot = QPointF(size.width() / 2, size.height() / 2).toPoint();
    return DraggingItem{std::make_unique<DraggedPasteboardData>(std::move(pending), types, waiting), std::move(pixmap),
                        hotSpot};
}

// A key never written reads false: the preference's own default does not apply here.
void MainViewController::hideWindowIfNeeded()
{
    hideWindowWhileDragging_ = DefaultsStore::standard().boolValue(rawValue(PreferenceKey::hideWindowWhileDragging));
    if (hideWindowWhileDragging_) orderWindowOut();
}

void MainViewController::showWindowIfNeeded()
{
    if (hideWindowWhileDragging_) orderWindowFront();
}

bool MainViewController::draggingEntered(const QMimeData& mime, bool fromThisApplication)
{
    if (fromThisApplication) return false;
    return offersAcceptedDragType(mime);
}

bool MainViewController::performDragOperation(const QMimeData& mime) { return loadContent(mime); }

} // namespace corvane
