#pragma once

#include "Corvane/recording/WindowScreenView.h"

#include <QWidget>

namespace corvane {

// One frameless panel over one screen, above everything and left alone by the window manager,
// holding that screen's WindowScreenView. Hidden between picks, a panel serves the next one.
class WindowScreen : public QWidget {
public:
    WindowScreen(const CaptureScreen& screen, std::shared_ptr<WindowSelectionState> state,
                 std::shared_ptr<const PickerDesktop> desktop);

    WindowScreenView& view() const { return *view_; }
    // Places the hidden panel over the screen for a new pick.
    void cover(const CaptureScreen& screen, std::shared_ptr<WindowSelectionState> state,
               std::shared_ptr<const PickerDesktop> desktop);

private:
    void placeOn(const CaptureScreen& screen);

    WindowScreenView* view_;
};

} // namespace corvane
