#pragma once

#include "Corvane/recording/WindowScreen.h"
#include "platform/capture/ScreenPictures.h"
#include "platform/capture/X11Connection.h"

#include <memory>
#include <optional>
#include <vector>

namespace corvane {

// What one pick leaves to the next: the connection that asks for the screens, the grabber with
// its connection and shared-memory segment, and the hidden panels with their native windows and
// backing stores. Their first use is the
// better part of a pick's start, as each is fresh memory to fault in, in this process and in
// the X server; kept, a pick starts at the cost of one grab and one paint per panel.
class PickerPanels {
public:
    explicit PickerPanels(X11Session session = X11Session::fromEnvironment());
    ~PickerPanels();
    PickerPanels(const PickerPanels&) = delete;
    PickerPanels& operator=(const PickerPanels&) = delete;

    ScreenPictureGrabber& grabber() { return grabber_; }
    // The screens as they are now.
    std::vector<CaptureScreen> screens();

    // A hidden panel over the screen for a pick: a kept one where there is one, preferably one
    // already of the screen's place and size.
    std::unique_ptr<WindowScreen> take(const CaptureScreen& screen, std::shared_ptr<WindowSelectionState> state,
                                       std::shared_ptr<const PickerDesktop> desktop);
    // Keeps a hidden panel for a later pick.
    void keep(std::unique_ptr<WindowScreen> panel);

private:
    X11Session session_;
    std::optional<x11::Connection> displays_;
    ScreenPictureGrabber grabber_;
    std::vector<std::unique_ptr<WindowScreen>> kept_;
};

} // namespace corvane
