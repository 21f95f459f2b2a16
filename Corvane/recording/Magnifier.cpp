#include "Corvane/recording/Magnifier.h"

#include "Corvane/recording/PickerGeometry.h"
#include "platform/capture/ScreenSpace.h"

#include <QPainter>

#include <algorithm>

namespace corvane {

Magnifier::MagnifierSize Magnifier::next(MagnifierSize size)
{
    switch (size) {
    case MagnifierSize::small: return MagnifierSize::medium;
    case MagnifierSize::medium: return MagnifierSize::large;
    case MagnifierSize::large: return MagnifierSize::xl;
    case MagnifierSize::xl: return MagnifierSize::small;
    }
    return MagnifierSize::small;
}

void Magnifier::updateFrame()
{
    frame.setSize(QSize(cells() * pixelSize.width() + 2, cells() * pixelSize.height() + 2));
}

void Magnifier::updateImage(const std::vector<ScreenPicture>& screens)
{
    imageTaken = true;
    const auto under = std::ranges::find_if(screens, [&](const ScreenPicture& s) { return s.frame.contains(coordinate); });
    if (under == screens.end()) {
        backedImage = QImage();
        return;
    }
    const QRect screen = under->frame;
    const int n = cells();
    QRect sampled(coordinate.x() - half(), coordinate.y() - half(), n, n);
    xOffset = std::min(sampled.x() - screen.x(), 0) + std::max(maxX(sampled) - maxX(screen), 0);
    yOffset = std::min(sampled.y() - screen.y(), 0) + std::max(maxY(sampled) - maxY(screen), 0);
    sampled = movedInside(sampled, screen);
    // Screen space has y up; the picture's rows run down from the screen's top.
    const QRect inPicture = ScreenSpace::flippedWithin(sampled.translated(-screen.topLeft()), screen.height());
    backedImage = under->picture.copy(inPicture);
}

void Magnifier::place(QPoint mouse, const QRect& label, const QRect& viewFrame, QPoint globalMouse,
                      const std::vector<ScreenPicture>& screens)
{
    frame.moveTopLeft(magnifierOrigin(mouse, frame.size(), label, viewFrame));
    // The first placement takes the image even at the initial point.
    if (globalMouse != coordinate || !imageTaken) {
        coordinate = globalMouse;
        updateImage(screens);
    }
}

void Magnifier::draw(QPainter& painter, int viewHeight) const
{
    const QRect f = ScreenSpace::flippedWithin(frame, viewHeight);
    const int cw = pixelSize.width(), ch = pixelSize.height();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Without a picture the square stays clear: the panel's own picture shows through.
    if (!backedImage.isNull()) painter.drawImage(f.adjusted(1, 1, -1, -1), backedImage);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(f.adjusted(0, 0, -1, -1));
    for (int k = cw; k < f.width() - cw; k += cw) painter.drawLine(f.x() + 1 + k, f.top(), f.x() + 1 + k, f.bottom());
    for (int k = ch; k < f.height() - ch; k += ch) painter.drawLine(f.left(), f.y() + 1 + k, f.right(), f.y() + 1 + k);
    // The bands are laid out from the loupe's bottom-left corner, as screen space counts rows, at
    // whole cells from its edge (the border's point not counted), then turned over with the loupe.
    painter.setPen(QPen(Qt::red, 1));
    const int row = half() + yOffset, column = half() + xOffset;
    const QRect rowBand(frame.x(), frame.y() + row * ch, frame.width(), ch);
    const QRect columnBand(frame.x() + column * cw, frame.y(), cw, frame.height());
    painter.drawRect(ScreenSpace::flippedWithin(rowBand, viewHeight).adjusted(0, 0, -1, -1));
    painter.drawRect(ScreenSpace::flippedWithin(columnBand, viewHeight).adjusted(0, 0, -1, -1));
    painter.restore();
}

} // namespace corvane
