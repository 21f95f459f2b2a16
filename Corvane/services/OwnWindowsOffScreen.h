#pragma once

#include "platform/capture/X11Session.h"

#include <QObject>

#include <cstdint>
#include <vector>

class QCoreApplication;
class QWidget;

namespace corvane {

// Keeps the application's own windows out of its pictures of the screen. Before a picture is
// taken, wait() returns once the X server reports the application's hidden windows off the
// screen (a menu that just closed, a tip just answered, the main window just put aside for a
// pick), the frames a window manager put around them included, and once the windows still shown
// painted what those uncovered. A window manager that never takes a frame away is waited for a
// second at most. What a window of ours leaves in the windows of other programs stays there
// until those programs draw again: for a window that left watched (see watchLeaving()), wait()
// also waits until what it covered was drawn again, a short while at most. Off X11, and off the
// GUI thread, nothing is waited for.
class OwnWindowsOffScreen : public QObject {
public:
    // Notes the frame of each top-level window as it hides: the window may be gone, and its frame
    // no longer to be found from it, by the time a picture is taken. Watches each one closed with
    // close() as it leaves (a menu whose item was chosen, a dialog answered).
    static void install(QCoreApplication& application);

    // Called before a shown top-level window of ours hides: from now until the next picture (a
    // second at most), the screen is watched as the programs under the window draw again what it
    // covered.
    static void watchLeaving(QWidget& window);

    static void wait(const X11Session& session = X11Session::fromEnvironment());

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

// Paints a window just shown and returns once the X server has its pixels: for a window that
// must be seen while the GUI thread is busy. Does nothing off X11.
void paintOnScreenNow(QWidget& window);

} // namespace corvane
