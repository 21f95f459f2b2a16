/*
 * Turns a picture into clipboard data: an encoded JPEG or PNG, a temporary file of it, and TIFF
 * bytes. The public maker wraps an inner one so that running out of memory becomes an error value,
 * while a picture that cannot be encoded or written just leaves less to offer. The result is plain
 * data: mimeData() builds the Qt object from it, and removeFile() takes the file away when nothing
 * is offered.
 */
#include "Corvane/main-view/PasteboardContent.h"

#include "Corvane/main-view/DefaultFileName.h"
#include "Corvane/main-view/PasteboardMimeData.h"
#include "Corvane/main-view/TemporaryImages.h"
#include "Corvane/main-view/TiffEncoding.h"
#include "CorvaneCore/imaging/PngData.h"
#include "commons/logging/AppLogger.h"
#include "platform/graphics/JpegEncoding.h"

#include <QMimeData>

#include <new>

namespace corvane {
namespace {

const QString tiffType = QStringLiteral("image/tiff");
const QString pngType = QStringLiteral("image/png");
const QString jpegType = QStringLiteral("image/jpeg");
const QString fileType = QStringLiteral("text/uri-list");

// The TIFF, a whole copy of the picture, is made last, though offered first: the PNG encoder's
// filtered rows, as large, are let go by then.
PasteboardContent makeContent(const PasteboardSource& source)
{
    PasteboardContent content;
    const QImage& image = source.image;
    if (image.isNull()) return content;
    // Holds the first place for the TIFF, whose bytes withTiff fills in at the end.
    content.types.emplace_back(tiffType, QByteArray());
    const auto withTiff = [&] {
        content.types.front().second = tiffData(image);
        // Moves the content out, so a call must be the last thing done before returning.
        return std::move(content);
    };
    const auto fileName = [&](const QString& extension) {
        return defaultFileName(ContentType::image, extension, source.time);
    };

    // A failed JPEG encode or write falls through to PNG. After a failed write the JPEG bytes
    // stay, so TIFF, JPEG and PNG can all be offered, the file then being the PNG.
    if (source.jpeg) {
        if (const auto jpegBytes = encodeJpeg(image)) {
            content.types.emplace_back(jpegType, *jpegBytes);
            const auto written = writeTemporaryImage(source.folder, fileName(QStringLiteral("jpeg")), *jpegBytes);
            if (written) {
                content.file = *written;
                return withTiff();
            }
            wren::AppLogger::error(written.error(), "createPasteboardItemForContent()", 762);
        }
    }

    const std::optional<QByteArray> png = pngData(image);
    // Without a PNG the TIFF is offered alone, or beside a JPEG whose file could not be written.
    if (!png) return withTiff();
    content.types.emplace_back(pngType, *png);
    const auto written = writeTemporaryImage(source.folder, fileName(QStringLiteral("png")), *png);
    if (!written) {
        if (source.logPngFailure) wren::AppLogger::error(written.error(), "createPasteboardItemForContent()", 776);
        return withTiff();
    }
    content.file = *written;
    return withTiff();
}

} // namespace

std::string errorDescription(PasteboardContentError error)
{
    switch (error) {
    case PasteboardContentError::outOfMemory: return "The image could not be copied.";
    }
    return "The image could not be copied.";
}

std::optional<std::string> errorFailureReason(PasteboardContentError error)
{
    switch (error) {
    case PasteboardContentError::outOfMemory: return "There is not enough memory for its data.";
    }
    return std::nullopt;
}

QStringList PasteboardSource::expectedTypes() const
{
    if (image.isNull()) return {};
    return {tiffType, jpeg ? jpegType : pngType, fileType};
}

std::unique_ptr<QMimeData> PasteboardContent::mimeData() const
{
    return std::make_unique<PasteboardMimeData>(*this);
}

void PasteboardContent::removeFile() const
{
    if (!file) return;
    // A failure to remove is dropped rather than thrown.
    std::error_code ignored;
    std::filesystem::remove_all(file->parent_path(), ignored); // the item's own folder
}

PasteboardContentResult makePasteboardContent(const PasteboardSource& source)
{
    // Exceptions other than bad_alloc pass through to the caller.
    try {
        return makeContent(source);
    } catch (const std::bad_alloc&) {
        return std::unexpected(PasteboardContentError::outOfMemory);
    }
}

} // namespace corvane
