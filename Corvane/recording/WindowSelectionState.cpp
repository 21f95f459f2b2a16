#include "Corvane/recording/WindowSelectionState.h"

namespace corvane {

QRect WindowSelectionState::selectionRect() const
{
    if (!selectionStarted || !selectionMoved) return {};
    const QPoint end = selectionType == Selection::SelectionType::record ? clampedSelectionEnd : selectionEnd;
    return QRect(selectionStart, end).normalized();
}

void WindowSelectionState::beginDrag(QPoint start)
{
    selectionStart = start;
    selectionStarted = true;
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
