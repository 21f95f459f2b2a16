/*
 * Opens an X window over a connection of its own and repaints it from a background thread. The
 * constructor creates and maps the window, then starts the thread, which polls for Expose events
 * and answers each with a delayed fill of the whole window. The destructor sets the shared stop
 * flag and joins the thread before it closes the connection they both use.
 */
#pragma once

#include <xcb/xcb.h>

#include <QRect>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>

namespace corvane::testing {

// Another program's window that its program draws, as most programs do: without a background
// the server would paint, what a window over it leaves stays until the program draws again, a
// little later.
class WindowDrawnByItsProgram {
public:
    WindowDrawnByItsProgram(const QString& display, const QRect& place, std::uint32_t colour)
        : connection_(xcb_connect(display.toStdString().c_str(), nullptr)), size_(place.size())
    {
        // xcb_connect returns an object even on failure, so the destructor still disconnects it;
        // painter_ then holds no thread, hence the joinable() check there.
        if (xcb_connection_has_error(connection_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        // In the order of the mask's bits, lowest first, as the protocol reads them: back pixmap,
        // then event mask.
        const std::uint32_t values[] = {XCB_NONE, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, std::int16_t(place.x()),
                          std::int16_t(place.y()), std::uint16_t(place.width()), std::uint16_t(place.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK,
                          values);
        gc_ = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc_, window_, XCB_GC_FOREGROUND, &colour);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
        painter_ = std::thread([this] { drawOnExposure(); });
    }
    ~WindowDrawnByItsProgram()
    {
        stop_ = true;
        if (painter_.joinable()) painter_.join();
        xcb_disconnect(connection_);
    }

private:
    void drawOnExposure()
    {
        while (!stop_) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(connection_), &std::free);
            if (!event) {
                QThread::msleep(5);
                continue;
            }
            // The top bit marks an event sent by a client: 0x0C and 0x8C both count as Expose
            // (12).
            if ((event->response_type & 0x7f) != XCB_EXPOSE) continue;
            // Exposures are answered one by one, so three queued ones take at least 120 ms.
            QThread::msleep(40); // the program takes its time to draw
            const xcb_rectangle_t all{0, 0, std::uint16_t(size_.width()), std::uint16_t(size_.height())};
            xcb_poly_fill_rectangle(connection_, window_, gc_, 1, &all);
            xcb_flush(connection_);
        }
    }

    xcb_connection_t* connection_;
    QSize size_;
    xcb_window_t window_ = 0;
    xcb_gcontext_t gc_ = 0;
    std::atomic<bool> stop_ = false;
    std::thread painter_;
};

} // namespace corvane::testing
