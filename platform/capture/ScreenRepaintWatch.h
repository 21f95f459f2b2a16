#pragma once

#include "platform/capture/X11Session.h"

#include <QRegion>

#include <chrono>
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
    // What was drawn in the area up to now no longer counts, as if the watch started now there:
    // for a window that is about to leave after it was drawn under the watch. The window's
    // program must have had its drawing carried out by the server first.
    void forget(const QRegion& area);

private:
    struct State;
    explicit ScreenRepaintWatch(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace corvane
