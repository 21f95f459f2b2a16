#pragma once

#include "platform/capture/X11Session.h"

#include <QRegion>

#include <chrono>
#include <cstdint>
#include <memory>

namespace corvane {

// Notes what is drawn on the screen from its start on, through the X server's DAMAGE
// extension: the background the server paints where a window left, and what the programs under
// it draw again. A window that just left the screen leaves its last pixels in the windows
// beneath until their programs repaint them; a picture taken before then shows what is left of
// it. Made before the window goes, so that no drawing is missed.
class ScreenRepaintWatch {
public:
    // None off X11 or without the extension.
    static std::unique_ptr<ScreenRepaintWatch> start(const X11Session& session = X11Session::fromEnvironment());
    ~ScreenRepaintWatch();

    // Waits until every point of the area (global screen coordinates) was drawn since the start,
    // or until the deadline: a program that never repaints must not hold up the caller. Whether
    // the whole area was drawn in time.
    bool waitUntilRepainted(const QRegion& area, std::chrono::milliseconds deadline);
    // For a shown window that is about to leave, in the area it covers: what was drawn there
    // until the server reports the window gone (unmapped or destroyed) no longer counts, its own
    // drawing and what a window manager draws in its frame as it goes included. `window` is the
    // top-level window that holds it; its program must have had its drawing carried out first.
    void forgetUntilGone(std::uint32_t window, const QRegion& area);

private:
    struct State;
    explicit ScreenRepaintWatch(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace corvane
