#include "Corvane/main-view/PreviewImageView.h"

#include "platform/system/WorkPools.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

namespace corvane {
namespace {

// Past this many pixels a smooth scale, or freeing the pixels, holds the window for a noticeable
// while (about 4 megapixels scale in some 10 ms); such an image is scaled and freed on the render pool.
constexpr qint64 largeImagePixels = 4'000'000;

bool isLarge(const QImage& image) { return qint64(image.width()) * image.height() > largeImagePixels; }

// Formats the painter samples straight from, without converting the whole image first.
bool drawsWithoutConversion(const QImage& image)
{
    return image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32;
}

void freeAway(QImage image)
{
    if (isLarge(image)) renderPool().start([image = std::move(image)] {});
}

} // namespace

PreviewImageView::PreviewImageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("imageView"));
    setAccessibleName(tr("Preview"));
    setMinimumSize(64, 64);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("previewMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(message_);
}

void PreviewImageView::setImage(QImage image)
{
    message_->clear();
    message_->hide();
    QImage previous = std::exchange(image_, std::move(image));
    QImage previousShown = std::exchange(shown_, QImage());
    update();
    emit imageChanged();
    // Those that showed it have let it go by now (imageChanged).
    freeAway(std::move(previous));
    freeAway(std::move(previousShown));
}

void PreviewImageView::showMessage(const QString& text)
{
    setImage(QImage());
    message_->setText(text);
    message_->show();
}

QString PreviewImageView::message() const { return message_->text(); }

QRect PreviewImageView::imageRect() const
{
    if (image_.isNull()) return {};
    QSize size = image_.size();
    // Shrinks to fit; a small preview stays at its own size rather than being blown up.
    if (size.width() > width() || size.height() > height()) size.scale(this->size(), Qt::KeepAspectRatio);
    const QPoint origin((width() - size.width()) / 2, (height() - size.height()) / 2);
    return QRect(origin, size);
}

void PreviewImageView::paintEvent(QPaintEvent*)
{
    if (image_.isNull()) return;
    const QRect rect = imageRect();
    if (shown_.size() != rect.size()) {
        if (rect.size() == image_.size() || !isLarge(image_))
            shown_ = rect.size() == image_.size() ? image_
                                                  : image_.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        else if (!scaling_)
            scaleAway(rect.size());
    }
    QPainter painter(this);
    if (shown_.size() == rect.size()) return painter.drawImage(rect.topLeft(), shown_);
    // Meanwhile the image sampled, which reads only the pixels drawn; an image the painter would
    // convert whole first waits for its picture.
    if (drawsWithoutConversion(image_)) painter.drawImage(rect, image_);
}

void PreviewImageView::scaleAway(QSize size)
{
    scaling_ = true;
    renderPool().start([image = image_, size, self = QPointer(this)] {
        QImage scaled = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, key = image.cacheKey(), size, scaled = std::move(scaled)]() mutable {
                if (self) self->didScale(key, size, std::move(scaled));
            },
            Qt::QueuedConnection);
    });
}

void PreviewImageView::didScale(qint64 image, QSize size, QImage scaled)
{
    scaling_ = false;
    if (scaled.isNull()) return; // no memory for it: the image stays drawn sampled
    // Made of an image replaced meanwhile, or for a size the view no longer has: the next paint
    // asks for the picture it needs.
    if (image == image_.cacheKey() && size == imageRect().size()) shown_ = std::move(scaled);
    update();
}

} // namespace corvane
