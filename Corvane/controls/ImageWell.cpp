/*
 * Shows a picture in a sunken frame and, while editable, lets the user replace or clear it. Drops
 * and pastes meet in takeMimeData(), which extracts a picture and passes it to edit(); Delete and
 * Backspace call edit() with a null image. edit() stores the picture through setImage() and then
 * informs the binding and the signal's listeners, whereas setImage() alone informs neither.
 */
#include "Corvane/controls/ImageWell.h"

#include "Corvane/controls/ValueBinding.h"
#include "Corvane/services/ClipboardReader.h"
#include "Corvane/services/ErrorPresenter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>

namespace corvane {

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

std::expected<QImage, ImageWellError> ImageWell::imageFromUrl(const QUrl& url) { return readPictureFile(url); }

std::expected<QImage, ImageWellError> ImageWell::imageFromMimeData(const QMimeData& mimeData)
{
    // A URL takes precedence over image data, and just the first one is read. If that fails, its
    // error is the answer, even when the data holds an image as well.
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
    // The picture is stored before anyone is told, so a listener that calls image() gets the new
    // one.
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
    // Small pictures are enlarged too: a 50 by 50 picture in an area of 100 by 40 becomes 40 by
    // 40, centred.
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
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // triggering a shortcut; keyPressEvent() then does the work.
        event->accept();
        return true;
    }
    return QFrame::event(event);
}

void ImageWell::keyPressEvent(QKeyEvent* event)
{
    if (editable_ && event->matches(QKeySequence::Paste)) {
        // takeMimeData() tests editable_ itself, so the test above need not still hold when the
        // callback runs.
        ClipboardReader::read(*this, ClipboardReader::Kinds::filesOrPicture,
                              [this](const QMimeData& pasted) { takeMimeData(pasted); });
        return;
    }
    // Without a picture the key goes to the base class, and no edit is reported for clearing an
    // empty well.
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
