#pragma once

// What stands in for capture permissions on an X11 desktop: there is no prompt to answer, only
// features of the X server and the session that a capture needs. Each probe asks afresh.

#include "platform/capture/X11Session.h"

namespace corvane {

// A Wayland session: the session says so, or the X server is XWayland (it offers the
// "XWAYLAND" extension), whose root window never shows the Wayland windows. WAYLAND_DISPLAY
// alone decides nothing: X11 sessions inherit it from nested compositors and terminals.
bool isWaylandSession(const X11Session& session);

// Screens and windows can be read: an X server outside Wayland with shared memory (MIT-SHM) and
// the cursor extension (XFIXES).
bool screenCaptureAvailable(const X11Session& session);

// Keys and clicks can be followed: an X server outside Wayland with the RECORD extension.
bool inputMonitoringAvailable(const X11Session& session);

} // namespace corvane
