#include "Corvane/services/OwnWindowsOffScreen.h"

#include "commons/logging/AppLogger.h"
#include "platform/capture/WindowsOffScreen.h"
#include "platform/system/XcbSupport.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>

namespace corvane {
namespace {

constexpr std::chrono::milliseconds ownWindowsLeaveWithin{1000};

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

} // namespace

void OwnWindowsOffScreen::install(QCoreApplication& application)
{
    application.installEventFilter(new OwnWindowsOffScreen(&application));
}

bool OwnWindowsOffScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Hide && event->type() != QEvent::Show) return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || window->parent() || !window->handle()) return false;
    const auto client = std::uint32_t(window->winId());
    std::erase_if(hiddenFrames(), [&](const HiddenFrame& hidden) { return hidden.client == client; });
    xcb_connection_t* connection = ownConnection();
    if (event->type() == QEvent::Show || !connection) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (const auto frame = topLevelWindowOf(connection, root, client); frame && *frame != client)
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
}

void paintOnScreenNow(QWidget& window)
{
    window.repaint();
    if (xcb_connection_t* own = ownConnection()) syncWith(own);
}

} // namespace corvane
