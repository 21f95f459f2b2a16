/*
 * Places a pop-up frame beside a rectangle and reports its closing through two closures. The
 * position is worked out in global coordinates: the preferred edge first, then the opposite one,
 * then a shift onto the screen that holds the rectangle's centre. Closing runs the close event
 * before the hide event, while a plain hide runs only the latter.
 */
#include "Corvane/controls/WFPopover.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>

#include <algorithm>

namespace corvane {

WFPopover::WFPopover(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
}

void WFPopover::showRelativeTo(const QRect& rect, QWidget& view, Qt::Edge preferredEdge)
{
    // The positions below use the width and height, so the size has to be settled first.
    adjustSize();
    const QRect anchor(view.mapToGlobal(rect.topLeft()), rect.size());
    const auto placedOn = [&](Qt::Edge edge) -> QPoint {
        switch (edge) {
        case Qt::TopEdge: return {anchor.center().x() - width() / 2, anchor.top() - height()};
        case Qt::LeftEdge: return {anchor.left() - width(), anchor.center().y() - height() / 2};
        // QRect::right() is the last column inside: left 10 and width 20 give 29, so the popover
        // starts at 30.
        case Qt::RightEdge: return {anchor.right() + 1, anchor.center().y() - height() / 2};
        case Qt::BottomEdge: return {anchor.center().x() - width() / 2, anchor.bottom() + 1};
        }
        return anchor.topLeft();
    };
    // A popover beside a view at the screen's edge opens on the other side, and stays on the screen.
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // Only the side across the edge decides: along it, the popover slides onto the screen.
    const auto fitsAcross = [&](const QRect& placed) {
        const bool sideways = preferredEdge == Qt::LeftEdge || preferredEdge == Qt::RightEdge;
        return sideways ? placed.left() >= area.left() && placed.right() <= area.right()
                        : placed.top() >= area.top() && placed.bottom() <= area.bottom();
    };
    QRect placed(placedOn(preferredEdge), size());
    if (area.isValid()) {
        if (const QRect opposite(placedOn(oppositeEdge(preferredEdge)), size()); !fitsAcross(placed) && fitsAcross(opposite))
            placed = opposite;
        // The inner max keeps the upper bound from falling below the lower, as std::clamp
        // requires. In an area from 0 to 1919, a width of 300 allows a left of up to 1620, and a
        // width of 2000 gives 0.
        placed.moveLeft(std::clamp(placed.left(), area.left(), std::max(area.left(), area.right() - width() + 1)));
        placed.moveTop(std::clamp(placed.top(), area.top(), std::max(area.top(), area.bottom() - height() + 1)));
    }
    move(placed.topLeft());
    show();
}

Qt::Edge WFPopover::oppositeEdge(Qt::Edge edge)
{
    switch (edge) {
    case Qt::TopEdge: return Qt::BottomEdge;
    case Qt::LeftEdge: return Qt::RightEdge;
    case Qt::RightEdge: return Qt::LeftEdge;
    case Qt::BottomEdge: return Qt::TopEdge;
    }
    return edge;
}

void WFPopover::closeEvent(QCloseEvent* event)
{
    if (onWillClose) onWillClose(*this);
    QFrame::closeEvent(event);
}

void WFPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // A spontaneous hide comes from the window system, as when a window is minimised, and does not
    // count as closing.
    if (!event->spontaneous() && onDidClose) onDidClose(*this);
}

} // namespace corvane
