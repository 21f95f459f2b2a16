#include "Corvane/controls/ImageButton.h"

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
    // Larger images are scaled down to fit inside the bezel; smaller ones keep their size.
    setIconSize(QSize(sideLength - 6, sideLength - 6));
    connect(this, &QPushButton::clicked, this, [this] { buttonClicked(this); });
}

} // namespace corvane
