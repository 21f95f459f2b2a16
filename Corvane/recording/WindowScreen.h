#pragma once

#include "Corvane/recording/WindowScreenView.h"

#include <QWidget>

namespace corvane {

// One frameless panel over one screen, above everything and left alone by the window manager,
// holding that screen's WindowScreenView.
class WindowScreen : public QWidget {
public:
    WindowScreen(const CaptureScreen& screen, std::shared_ptr<WindowSelectionState> state,
                 std::shared_ptr<const PickerDesktop> desktop);

    WindowScreenView& view() const { return *view_; }

private:
    WindowScreenView* view_;
};

} // namespace corvane
