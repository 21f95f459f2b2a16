#include "Corvane/shell/ImageButton.h"

namespace corvane {

ImageButton::ImageButton(QWidget* parent) : QPushButton(parent)
{
    configure();
}

void ImageButton::buttonClicked(QObject* sender)
{
    if (buttonClickedHandler) buttonClickedHandler(sender);
}

void ImageButton::configure()
{
    setFlat(false);
    setFixedSize(sideLength, sideLength);
    // The icon fits inside the round bezel; smaller images keep their size.
    setIconSize(QSize(sideLength - 6, sideLength - 6));
    setStyleSheet(QStringLiteral("corvane--ImageButton { border-radius: %1px; }").arg(sideLength / 2));
    connect(this, &QPushButton::clicked, this, [this] { buttonClicked(this); });
}

} // namespace corvane
