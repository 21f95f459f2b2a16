#include "Corvane/main-view/PreviewImageView.h"

#include <QPainter>

namespace corvane {

PreviewImageView::PreviewImageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("imageView"));
    setMinimumSize(64, 64);
}

void PreviewImageView::setImage(QImage image)
{
    image_ = std::move(image);
    update();
    emit imageChanged();
}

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
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(), image_);
}

} // namespace corvane
