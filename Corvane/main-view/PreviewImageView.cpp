#include "Corvane/main-view/PreviewImageView.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace corvane {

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
    image_ = std::move(image);
    shown_ = QImage();
    update();
    emit imageChanged();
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
    if (shown_.size() != rect.size())
        shown_ = rect.size() == image_.size() ? image_ : image_.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(this);
    painter.drawImage(rect.topLeft(), shown_);
}

} // namespace corvane
