#pragma once

#include "Corvane/recording/Magnifier.h"
#include "Corvane/recording/SelectionManager.h"

#include <QPoint>
#include <QRect>

#include <vector>

namespace corvane {

// What every panel of one pick shares: the mode, the purpose, the drag and the loupe. Points are
// whole pixels of screen space (bottom-left origin, y up).
struct WindowSelectionState {
    bool preciseSelection = false;
    QPoint selectionStart;
    QPoint selectionEnd;
    QPoint clampedSelectionEnd; // the end kept on the screen where the drag began
    // A drag is under way: pressed, and moved since. Flags, not the origin, tell it, because
    // (0, 0) is an ordinary point of the desktop.
    bool selectionStarted = false;
    bool selectionMoved = false;
    Selection::SelectionType selectionType = Selection::SelectionType::snapshot;
    bool checkWindows = true; // windows are offered; off while Super is held
    Magnifier magnifier;
    std::vector<ScreenPicture> pictures; // each screen as it was when the pick began

    // The drawn rectangle, both corners inside; empty without a drag. A recording ends on the
    // start screen, a snapshot may span screens.
    QRect selectionRect() const;
    void beginDrag(QPoint start);
    void dragTo(QPoint end, QPoint clampedEnd);
};

} // namespace corvane
