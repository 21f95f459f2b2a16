#pragma once

// The picker's arithmetic, free of windows: rectangles here use the bottom-left origin of the
// panel or of screen space, with maxX and maxY as the first coordinates past the rectangle.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace corvane {

inline int maxX(const QRect& r) { return r.x() + r.width(); }
inline int maxY(const QRect& r) { return r.y() + r.height(); }

// The rectangle limited to the container's size, then shifted into it.
QRect movedInside(QRect rect, const QRect& container);
// The point clamped into the rectangle, its far edges counting as inside.
QPoint clamped(QPoint point, const QRect& rect);

// A drawn rectangle is shown past 10 pixels on either side, and picked past 10 on both.
inline bool isShownArea(const QRect& r) { return r.width() > 10 || r.height() > 10; }
inline bool isPickedArea(const QRect& r) { return r.width() > 10 && r.height() > 10; }

// The label next to the cursor: the mouse point in the root window's coordinates (y down, as
// xdotool and xwininfo give it, so that the numbers can be used elsewhere), and the drawn
// rectangle's size once it is shown.
QString pickerLabelText(QPoint rootMouse, const QRect& selectionRect);

// Where the label goes against the mouse point of a panel: above and right of the cursor, else
// left of it or below, with the camera icon on the side next to the cursor.
struct PickerLabelLayout {
    QRect label;
    QRect icon; // empty when there is no icon
    QRect text;
};
PickerLabelLayout pickerLabelLayout(QPoint mouse, QSize textSize, int iconWidth, const QRect& viewFrame);

// The loupe's origin: below and right of the cursor, else left or above, and away from the label.
QPoint magnifierOrigin(QPoint mouse, QSize loupe, const QRect& label, const QRect& viewFrame);

} // namespace corvane
