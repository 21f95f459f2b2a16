/*
 * Turns a press and the moves after it into the drawn rectangle, keeping the drag's raw end beside
 * the clamped one.
 */
#include "Corvane/recording/WindowSelectionState.h"

#include <algorithm>

namespace corvane {

QRect WindowSelectionState::selectionRect() const
{
    if (!selectionStarted || !selectionMoved) return {};
    const QPoint end = selectionType == Selection::SelectionType::record ? clampedSelectionEnd : selectionEnd;
    // QRect's normalized() is off by one for reversed corners: span the corners by hand.
    const QPoint low(std::min(selectionStart.x(), end.x()), std::min(selectionStart.y(), end.y()));
    // A drag from (10, 10) to (7, 12) gives corners (7, 10) and (10, 12), 4x3 pixels.
    const QPoint high(std::max(selectionStart.x(), end.x()), std::max(selectionStart.y(), end.y()));
    return QRect(low, high);
}

void WindowSelectionState::beginDrag(QPoint start)
{
    selectionStart = start;
    selectionStarted = true;
    // Ends left over from an earlier drag stay unused until dragTo() has set new ones.
    selectionMoved = false;
}

void WindowSelectionState::dragTo(QPoint end, QPoint clampedEnd)
{
    if (!selectionStarted) return;
    selectionEnd = end;
    clampedSelectionEnd = clampedEnd;
    selectionMoved = true;
}

} // namespace corvane
