#include "Corvane/controls/ImageWell.h"

#include "Corvane/controls/ValueBinding.h"
#include "Corvane/services/ClipboardReader.h"
#include "Corvane/services/ErrorPresenter.h"
#include "platform/graphics/ImageDecoding.h"
#include "platform/system/LocalFilePath.h"
#include "platform/system/RegularFile.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

namespace corvane {
namespace {

// Pictures larger than this are not read into a settings value.
constexpr qint64 largestPictureFile = qint64(256) << 20;

} // namespace

std::string errorDescription(ImageWellError error)
{
    switch (error) {
    case ImageWellError::notLocalFile: return "Only pictures from this computer can be used.";
    case ImageWellError::unreadable: return "The picture file could not be read.";
    case ImageWellError::notAPicture: return "The file is not a picture.";
    case ImageWellError::tooLarge: return "The picture is too large.";
    }
    return "The picture could not be used.";
}

std::optional<std::string> errorFailureReason(ImageWellError error)
{
    switch (error) {
    case ImageWellError::notLocalFile: return "Pictures are never downloaded; save the picture first, then drop the file.";
    case ImageWellError::unreadable: return "Only regular files that can be opened are read.";
    case ImageWellError::notAPicture: return "Use a PNG, JPEG, TIFF or another picture format.";
    case ImageWellError::tooLarge: return "Use a smaller picture: at most 256 MB, and at most 8,192 by 8,192 pixels.";
    }
    return std::nullopt;
}

ImageWell::ImageWell(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setFocusPolicy(Qt::ClickFocus);
}

void ImageWell::setImage(const QImage& image)
{
    image_ = image;
    update();
}

void ImageWell::setEditable(bool editable)
{
    editable_ = editable;
    setAcceptDrops(editable);
}

std::expected<QImage, ImageWellError> ImageWell::imageFromUrl(const QUrl& url)
{
    if (!url.isLocalFile()) return std::unexpected(ImageWellError::notLocalFile);
    const auto bytes = readRegularFile(localFilePath(url), largestPictureFile);
    if (!bytes) {
        return std::unexpected(bytes.error() == RegularFileError::tooLarge ? ImageWellError::tooLarge
                                                                           : ImageWellError::unreadable);
    }
    auto image = decodeImage(*bytes);
    if (!image) {
        return std::unexpected(image.error().code == ImageDecodingError::Code::tooLarge ? ImageWellError::tooLarge
                                                                                         : ImageWellError::notAPicture);
    }
    return std::move(*image);
}

std::expected<QImage, ImageWellError> ImageWell::imageFromMimeData(const QMimeData& mimeData)
{
    if (mimeData.hasUrls() && !mimeData.urls().isEmpty()) return imageFromUrl(mimeData.urls().constFirst());
    if (mimeData.hasImage()) {
        QImage image = qvariant_cast<QImage>(mimeData.imageData());
        if (!image.isNull()) return image;
    }
    return std::unexpected(ImageWellError::notAPicture);
}

void ImageWell::takeMimeData(const QMimeData& mimeData)
{
    if (!editable_) return;
    auto image = imageFromMimeData(mimeData);
    if (!image) return presentError(image.error());
    edit(*image);
}

void ImageWell::edit(const QImage& image)
{
    setImage(image);
    propagateValue(*this, image_, QStringLiteral("value"));
    emit valueEdited(image_);
}

void ImageWell::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = contentsRect().adjusted(4, 4, -4, -4);
    const QSize fitted = image_.size().scaled(area.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(area.center().x() - fitted.width() / 2, area.center().y() - fitted.height() / 2), fitted),
                      image_);
}

void ImageWell::dragEnterEvent(QDragEnterEvent* event)
{
    if (editable_ && (event->mimeData()->hasUrls() || event->mimeData()->hasImage())) event->acceptProposedAction();
}

void ImageWell::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    takeMimeData(*event->mimeData());
}

bool ImageWell::isEditingKey(const QKeyEvent& event) const
{
    return editable_ && (event.matches(QKeySequence::Paste) || event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace);
}

bool ImageWell::event(QEvent* event)
{
    // A focused well pastes into itself: the window's Paste would make a new document instead.
    if (event->type() == QEvent::ShortcutOverride && isEditingKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QFrame::event(event);
}

void ImageWell::keyPressEvent(QKeyEvent* event)
{
    if (editable_ && event->matches(QKeySequence::Paste)) {
        ClipboardReader::read(*this, ClipboardReader::Kinds::filesOrPicture,
                              [this](const QMimeData& pasted) { takeMimeData(pasted); });
        return;
    }
    if (editable_ && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && !image_.isNull()) {
        edit(QImage());
        return;
    }
    QFrame::keyPressEvent(event);
}

void ImageWell::mousePressEvent(QMouseEvent* event)
{
    // Taken here: a click on the well selects it for a paste, it is no click on what holds it.
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

} // namespace corvane
