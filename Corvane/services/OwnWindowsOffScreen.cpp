#include "Corvane/services/OwnWindowsOffScreen.h"

#include "commons/logging/AppLogger.h"
#include "platform/capture/ScreenRepaintWatch.h"
#include "platform/capture/WindowsOffScreen.h"
#include "platform/system/XcbSupport.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace corvane {
namespace {

constexpr std::chrono::milliseconds ownWindowsLeaveWithin{1000};
// How long a picture waits for other programs to draw again what our windows left in theirs: a
// program that takes longer leaves our window's last pixels in the picture, but the user who
// just chose an item does not wait for a program that never draws.
constexpr std::chrono::milliseconds coveredDrawnAgainWithin{70};
// A watch that no picture takes is dropped after this: it is told of all drawing on the screen.
constexpr std::chrono::milliseconds leavingWatchKept{1000};

struct HiddenFrame {
    std::uint32_t client, frame;
};

// The frames around windows that hid since the last picture and were not shown again (GUI
// thread only).
std::vector<HiddenFrame>& hiddenFrames()
{
    static std::vector<HiddenFrame> frames;
    return frames;
}

// The application's own connection; none off X11 (the offscreen platform answers as X11
// without a connection) and off the GUI thread.
xcb_connection_t* ownConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || QThread::currentThread() != qGuiApp->thread()) return nullptr;
    return connection;
}

// The round trip after which the server has carried out every request sent on the connection.
void syncWith(xcb_connection_t* connection)
{
    const x11::XcbPointer<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The drawing on the screen since windows of ours began to leave, and the screen area they
// covered, frames included (GUI thread only).
struct LeavingWatch {
    std::unique_ptr<ScreenRepaintWatch> watch;
    QRegion covered;
    int generation = 0;
};

LeavingWatch& leavingWatch()
{
    static LeavingWatch leaving;
    return leaving;
}

// The top-level window that holds the window (its frame, when a window manager put one around
// it) and its place on the screen, border included; none when it is not there.
std::optional<std::pair<xcb_window_t, QRect>> frameOnScreen(xcb_connection_t* connection, std::uint32_t window)
{
    const auto frame = topLevelWindowOf(connection, rootOf(connection), window);
    if (!frame) return std::nullopt;
    const x11::XcbPointer<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, *frame), nullptr));
    if (!geometry) return std::nullopt;
    const int border = geometry->border_width;
    return std::pair(*frame, QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border));
}

// Waits until the programs under the windows that left watched have drawn again what those
// covered.
void waitForCoveredDrawnAgain(xcb_connection_t* connection)
{
    LeavingWatch& leaving = leavingWatch();
    const std::unique_ptr<ScreenRepaintWatch> watch = std::move(leaving.watch);
    const QRegion covered = std::exchange(leaving.covered, {});
    if (!watch) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const QRegion onScreen = covered.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    if (!watch->waitUntilRepainted(onScreen, coveredDrawnAgainWithin))
        wren::AppLogger::error("What the application's windows covered was not drawn again in time for the snapshot.");
}

} // namespace

void OwnWindowsOffScreen::install(QCoreApplication& application)
{
    application.installEventFilter(new OwnWindowsOffScreen(&application));
}

void OwnWindowsOffScreen::watchLeaving(QWidget& window)
{
    xcb_connection_t* connection = ownConnection();
    if (!connection || !window.isWindow() || !window.isVisible() || !window.windowHandle()) return;
    const auto frame = frameOnScreen(connection, std::uint32_t(window.winId()));
    if (!frame) return;
    LeavingWatch& leaving = leavingWatch();
    // Only what is drawn after the window and its frame left counts: its own drawing must reach
    // the server before the watch forgets it.
    syncWith(connection);
    if (!leaving.watch) leaving.watch = ScreenRepaintWatch::start();
    if (!leaving.watch) return;
    leaving.watch->forgetUntilGone(frame->first, frame->second);
    leaving.covered += frame->second;
    QTimer::singleShot(leavingWatchKept, qApp, [generation = ++leaving.generation] {
        LeavingWatch& kept = leavingWatch();
        if (kept.generation != generation) return;
        kept.watch.reset();
        kept.covered = {};
    });
}

bool OwnWindowsOffScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        // Sent before the window hides, and only then.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow()) watchLeaving(*widget);
        return false;
    }
    if (event->type() != QEvent::Hide && event->type() != QEvent::Show) return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || window->parent() || !window->handle()) return false;
    const auto client = std::uint32_t(window->winId());
    std::erase_if(hiddenFrames(), [&](const HiddenFrame& hidden) { return hidden.client == client; });
    xcb_connection_t* connection = ownConnection();
    if (event->type() == QEvent::Show || !connection) return false;
    if (const auto frame = topLevelWindowOf(connection, rootOf(connection), client); frame && *frame != client)
        hiddenFrames().push_back({client, *frame});
    return false;
}

void OwnWindowsOffScreen::wait(const X11Session& session)
{
    xcb_connection_t* own = ownConnection();
    if (!own) return;
    // Once the server carried out our own requests, windows of ours without a frame are off.
    syncWith(own);
    std::vector<std::uint32_t> leaving;
    for (const HiddenFrame& hidden : std::exchange(hiddenFrames(), {})) leaving.push_back(hidden.frame);
    for (QWindow* window : QGuiApplication::allWindows())
        if (!window->parent() && window->handle() && !window->isVisible()) leaving.push_back(std::uint32_t(window->winId()));
    if (!waitUntilOffScreen(leaving, ownWindowsLeaveWithin, session))
        wren::AppLogger::error("The application's hidden windows did not leave the screen in time for the snapshot.");

    // Where a closed menu lay over our own window, the window shows the menu's last pixels until
    // it paints: it paints now, and the server has its pixels before anyone reads the screen.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) widget->repaint();
    syncWith(own);
    waitForCoveredDrawnAgain(own);
}

void paintOnScreenNow(QWidget& window)
{
    window.repaint();
    if (xcb_connection_t* own = ownConnection()) syncWith(own);
}

} // namespace corvane
