#pragma once

#include "platform/capture/X11Displays.h"
#include "platform/capture/X11Session.h"

#include <QRect>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace corvane {

// One window on screen as the desktop describes it, for the sources menu, scripting and the
// recorder. Every query asks the X server anew on a connection of its own, on the caller's
// thread; nothing is cached. Where there is no X server to ask (a Wayland session, no DISPLAY)
// the list is empty and single windows are unknown.
struct WindowInfo {
    std::uint32_t windowId = 0;  // the client window: the application's own, not the frame around it
    std::string windowName;      // its title: _NET_WM_NAME, else WM_NAME
    QRect bounds;                // its client area in root coordinates (origin top-left, y down)
    std::string processName;     // the owning application: the class part of WM_CLASS, else /proc/<pid>/comm

    bool operator==(const WindowInfo&) const = default;

    // The windows a user can take, front first: titled (an empty title is a title), shown (mapped and not minimised), of the
    // kinds normal, dialog and utility, owned by a known application, and not marked with
    // sharingNoneProperty. With a window manager its stacking list; without one, the root's
    // mapped children that carry WM_STATE (or their client windows).
    static std::vector<WindowInfo> onScreenWindows(const X11Session& session = X11Session::fromEnvironment());
    // One window by its id, whatever its kind or state, as long as it has a title; its
    // processName is empty when no application can be told.
    static std::optional<WindowInfo> windowInfo(std::uint32_t windowId,
                                                const X11Session& session = X11Session::fromEnvironment());

    // The display that shows a window, and the window's frame in screen space: from the main
    // display's bottom-left corner, y up (the RandR primary output, else the first display).
    struct ScreenAndFrame {
        std::optional<ScreenDisplay> screen;
        QRect frame;
    };
    // None for a window the server does not know; the caller says so.
    static std::optional<ScreenAndFrame> screenAndFrame(std::uint32_t windowId,
                                                        const X11Session& session = X11Session::fromEnvironment());
};

// The window ranks that the list keeps, as the desktop's window types map to them.
enum class WindowLayer : int { normal = 0, dialog = 3, utility = 19 };

// The desktop's kind of a window: the first of its _NET_WM_WINDOW_TYPE list that is known here;
// an untyped window is normal, or a dialog when it belongs to another window.
enum class WindowKind { normal, dialog, utility, desktop, dock, toolbar, menu, splash, notification, other };

// One window of the stacking order as the server tells it, unfiltered, for callers that choose
// by rules of their own.
struct StackedWindow {
    std::uint32_t windowId = 0; // the client window
    QRect bounds;               // its client area in root coordinates
    WindowKind kind = WindowKind::normal;
    bool shown = false;         // mapped, and not minimised
    bool sharingNone = false;   // marked with sharingNoneProperty
    bool named = false;

    bool operator==(const StackedWindow&) const = default;
};

// The client windows front first, on a connection the caller keeps (so that a caller asking
// often pays no connection each time); the replies of all windows come in one round trip. None
// when the server cannot be asked.
std::optional<std::vector<StackedWindow>> stackedWindows(xcb_connection_t* connection, std::uint32_t root);

// The first display, in the order given (screenDisplays' puts the main one first), whose bounds
// meet the rectangle (root coordinates).
std::optional<ScreenDisplay> screenContaining(const QRect& rect, const std::vector<ScreenDisplay>& displays);

// The property that keeps a window out of every window list: set it on windows whose content
// must not be taken (the application's own).
inline constexpr const char* sharingNoneProperty = "_CORVANE_SHARING_NONE";
// Marks a window with that property, on the connection given (the application's own); no flush.
void markSharingNone(xcb_connection_t* connection, std::uint32_t windowId);

} // namespace corvane
