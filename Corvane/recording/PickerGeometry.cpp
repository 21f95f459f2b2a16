/*
 * Does the picker's placing with plain integers: rectangles are fitted into a container, and the
 * label and the loupe are set two pixels off the mouse point. Each starts on a preferred side and
 * flips per axis when it would leave the view. The label is laid out first, because the loupe's
 * place depends on it.
 */
#include "Corvane/recording/PickerGeometry.h"

#include <algorithm>

namespace corvane {

QRect movedInside(QRect rect, const QRect& container)
{
    // The size is cut first, so that the upper bounds below never fall under the lower ones, as
    // std::clamp requires. In a container from 0 to 100, a rectangle at x 90 of width 30 moves to
    // 70.
    rect.setWidth(std::min(rect.width(), container.width()));
    rect.setHeight(std::min(rect.height(), container.height()));
    rect.moveLeft(std::clamp(rect.x(), container.x(), maxX(container) - rect.width()));
    rect.moveTop(std::clamp(rect.y(), container.y(), maxY(container) - rect.height()));
    return rect;
}

QPoint clamped(QPoint point, const QRect& rect)
{
    return {std::clamp(point.x(), rect.x(), maxX(rect)), std::clamp(point.y(), rect.y(), maxY(rect))};
}

QString pickerLabelText(QPoint rootMouse, const QRect& selectionRect)
{
    if (isShownArea(selectionRect))
        return QString::asprintf("x:%04d w:%04d\ny:%04d h:%04d", rootMouse.x(), selectionRect.width(),
                                 rootMouse.y(), selectionRect.height());
    return QString::asprintf("x:%04d\ny:%04d", rootMouse.x(), rootMouse.y());
}

PickerLabelLayout pickerLabelLayout(QPoint mouse, QSize textSize, int iconWidth, const QRect& viewFrame)
{
    QRect label(mouse.x() + 2, mouse.y() + 2, textSize.width() + iconWidth, textSize.height());
    // In a view 800 wide, a 60 wide label for a mouse at x 790 would end at 852, so it moves to
    // 728 and ends at 788.
    const bool leftOfCursor = maxX(label) > maxX(viewFrame);
    if (leftOfCursor) label.moveLeft(mouse.x() - label.width() - 2);
    if (maxY(label) > maxY(viewFrame)) label.moveTop(mouse.y() - label.height() - 2);

    PickerLabelLayout layout{label, {}, label};
    if (iconWidth <= 0) return layout;
    const int iconX = leftOfCursor ? maxX(label) - iconWidth : label.x();
    layout.icon = QRect(iconX, label.y(), iconWidth, label.height());
    layout.text = QRect(leftOfCursor ? label.x() : label.x() + iconWidth, label.y(), label.width() - iconWidth,
                        label.height());
    return layout;
}

QPoint magnifierOrigin(QPoint mouse, QSize loupe, const QRect& label, const QRect& viewFrame)
{
    int x = mouse.x() + 2;
    int y = mouse.y() - loupe.height() - 2;
    if (x + loupe.width() > maxX(viewFrame)) x = mouse.x() - loupe.width() - 2;
    if (y < viewFrame.y()) y = mouse.y() + 2;
    // Both can land on the same side. With the mouse at y 50, a 100 high loupe flips up to 52,
    // where a 20 high label starts; it then moves on to 74, two past the label's end.
    if (QRect(QPoint(x, y), loupe).intersects(label)) {
        // Away from the label: up when it sits above the cursor, down when below.
        if (mouse.y() <= label.y())
            y += label.height() + 2;
        else
            y -= label.height() + 2;
    }
    return {x, y};
}

} // namespace corvane
