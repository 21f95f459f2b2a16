#include "Corvane/presets/PresetView.h"

#include <QEnterEvent>

#include <algorithm>

namespace corvane {

PresetView::PresetView(QWidget* parent) : QWidget(parent)
{
    setUpSubviews();
    scaleAnimation_.setDuration(scaleDurationMs);
    connect(&scaleAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        imageScale_ = value.toDouble();
        layOutSubviews();
    });
}

void PresetView::setUpSubviews()
{
    imageView = new QLabel(this);
    imageView->setObjectName(QStringLiteral("presetImage"));
    imageView->setScaledContents(true);
    textField = new QLabel(this);
    textField->setObjectName(QStringLiteral("presetName"));
    textField->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont small = textField->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    textField->setFont(small);
    // The labels let clicks through to the grid, which selects.
    for (QLabel* label : {imageView, textField}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PresetView::setName(const QString& name)
{
    name_ = name;
    setAccessibleName(name);
    textField->setAccessibleName(name);
    layOutSubviews();
}

void PresetView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    scaleImageTo(hoverScale);
    // Told at once, without waiting for the image to grow.
    if (presetViewActionsHandler) presetViewActionsHandler(*this, PresetViewAction::enter);
}

void PresetView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    scaleImageTo(1.0);
    if (presetViewActionsHandler) presetViewActionsHandler(*this, PresetViewAction::exit);
}

void PresetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutSubviews();
}

void PresetView::scaleImageTo(double scale)
{
    scaleAnimation_.stop();
    scaleAnimation_.setStartValue(imageScale_);
    scaleAnimation_.setEndValue(scale);
    scaleAnimation_.start();
}

void PresetView::layOutSubviews()
{
    // The image area: 2 points from the top and the sides, three quarters as high as wide,
    // scaled around its centre; the name line 2 points under its resting place.
    const double restingWidth = std::max(0, width() - 4);
    const QRectF resting(2, 2, restingWidth, restingWidth * 0.75);
    QRectF scaled(0, 0, resting.width() * imageScale_, resting.height() * imageScale_);
    scaled.moveCenter(resting.center());
    imageView->setGeometry(scaled.toRect());

    const int textTop = static_cast<int>(resting.bottom()) + 2;
    const int lineHeight = textField->fontMetrics().height();
    textField->setGeometry(0, textTop, width(), std::max(0, std::min(lineHeight, height() - textTop)));
    textField->setText(textField->fontMetrics().elidedText(name_, Qt::ElideRight, width()));
    // The grown image goes over the name line, as it would over a neighbour.
    imageView->raise();
}

} // namespace corvane
