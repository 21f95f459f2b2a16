#pragma once

// How long a program's GUI thread leaves its window unanswered, measured from outside: a thread
// of the test's own sends the window _NET_WM_PING, as a window manager does to find a frozen
// program, and times each answer. The toolkit answers from the thread that runs the window's
// event loop, so the longest wait is the longest the window froze while it was watched.
//
// The answer goes to the root window's window manager alone, so while it watches, the watcher is
// one: it takes the root's redirection (the private X servers of the tests have no window
// manager) and grants every window's map and configure requests as they come.

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace corvane::testing {

class WindowResponsiveness {
public:
    // Starts watching the window, pinging it every `interval`.
    WindowResponsiveness(const std::string& display, xcb_window_t window,
                         std::chrono::milliseconds interval = std::chrono::milliseconds(20))
        : window_(window), interval_(interval)
    {
        int screenNumber = 0;
        connection_ = xcb_connect(display.c_str(), &screenNumber);
        if (xcb_connection_has_error(connection_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        protocols_ = atom("WM_PROTOCOLS");
        ping_ = atom("_NET_WM_PING");
        watcher_ = std::thread([this] { watch(); });
    }
    // Watches the window that `follow` names at each moment (none: keeps the last one): a
    // program that replaces its window while it starts is pinged at its new one, the wait for an
    // answer counting from the first ping.
    WindowResponsiveness(const std::string& display, std::function<xcb_window_t()> follow,
                         std::chrono::milliseconds interval)
        : WindowResponsiveness(display, follow(), interval)
    {
        std::scoped_lock guard(lock_);
        follow_ = std::move(follow);
    }
    ~WindowResponsiveness()
    {
        stop();
        xcb_disconnect(connection_);
    }
    WindowResponsiveness(const WindowResponsiveness&) = delete;
    WindowResponsiveness& operator=(const WindowResponsiveness&) = delete;

    bool ready() const { return root_ != 0; }
    // The longest the window took to answer a ping so far, an unanswered ping counting until now.
    std::chrono::milliseconds longestWait() const
    {
        return std::max(longest_.load(), std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent()));
    }
    // How many pings were answered.
    int answers() const { return answers_.load(); }
    // Ends the watch; the longest wait stays as it was.
    void stop()
    {
        if (!watcher_.joinable()) return;
        longest_ = longestWait();
        stopping_ = true;
        watcher_.join();
        {
            std::scoped_lock guard(lock_);
            open_ = false;
        }
        // Gives the redirection back, once what was asked meanwhile is granted.
        const std::uint32_t none = 0;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &none);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); // a round trip
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            grantRequest(*event);
            std::free(event);
        }
        xcb_flush(connection_);
    }

private:
    using Clock = std::chrono::steady_clock;

    xcb_atom_t atom(const char* name) const
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    Clock::time_point sent() const
    {
        std::scoped_lock guard(lock_);
        return open_ ? sentAt_ : Clock::now();
    }

    // One ping at a time: the next goes once the last is answered, and an interval has passed.
    void watch()
    {
        std::uint32_t serial = 0;
        while (!stopping_) {
            {
                std::scoped_lock guard(lock_);
                sentAt_ = Clock::now();
                open_ = true;
            }
            sendPing(++serial);
            for (int checks = 1; !stopping_ && !answered(serial); ++checks) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                if (checks % 10 == 0 && followed()) sendPing(serial);
            }
            std::this_thread::sleep_for(interval_);
        }
    }

    void sendPing(std::uint32_t serial)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = protocols_;
        message.data.data32[0] = ping_;
        message.data.data32[1] = serial;
        message.data.data32[2] = window_;
        xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

    // Whether the followed window is another one now.
    bool followed()
    {
        std::function<xcb_window_t()> follow;
        {
            std::scoped_lock guard(lock_);
            follow = follow_;
        }
        if (!follow) return false;
        const xcb_window_t now = follow();
        if (now == 0 || now == window_) return false;
        window_ = now;
        return true;
    }

    bool answered(std::uint32_t serial)
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
            if (grantRequest(*event)) continue;
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) continue;
            const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (answer->type != protocols_ || answer->data.data32[0] != ping_ || answer->data.data32[1] != serial) continue;
            std::scoped_lock guard(lock_);
            const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sentAt_);
            longest_ = std::max(longest_.load(), waited);
            open_ = false;
            ++answers_;
            return true;
        }
        return false;
    }

    // Does what a window asked of the window manager, as it asked.
    bool grantRequest(const xcb_generic_event_t& event)
    {
        switch (event.response_type & 0x7f) {
        case XCB_MAP_REQUEST:
            xcb_map_window(connection_, reinterpret_cast<const xcb_map_request_event_t&>(event).window);
            break;
        case XCB_CONFIGURE_REQUEST: {
            const auto& request = reinterpret_cast<const xcb_configure_request_event_t&>(event);
            std::uint32_t values[7];
            int count = 0;
            const std::pair<std::uint16_t, std::uint32_t> fields[] = {
                {XCB_CONFIG_WINDOW_X, std::uint32_t(request.x)},
                {XCB_CONFIG_WINDOW_Y, std::uint32_t(request.y)},
                {XCB_CONFIG_WINDOW_WIDTH, request.width},
                {XCB_CONFIG_WINDOW_HEIGHT, request.height},
                {XCB_CONFIG_WINDOW_BORDER_WIDTH, request.border_width},
                {XCB_CONFIG_WINDOW_SIBLING, request.sibling},
                {XCB_CONFIG_WINDOW_STACK_MODE, request.stack_mode},
            };
            for (const auto& [bit, value] : fields)
                if (request.value_mask & bit) values[count++] = value;
            xcb_configure_window(connection_, request.window, request.value_mask, values);
            break;
        }
        case XCB_CIRCULATE_REQUEST: {
            const auto& request = reinterpret_cast<const xcb_circulate_request_event_t&>(event);
            const std::uint32_t stack = request.place == XCB_PLACE_ON_TOP ? XCB_STACK_MODE_ABOVE : XCB_STACK_MODE_BELOW;
            xcb_configure_window(connection_, request.window, XCB_CONFIG_WINDOW_STACK_MODE, &stack);
            break;
        }
        default: return false;
        }
        xcb_flush(connection_);
        return true;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t window_;
    std::function<xcb_window_t()> follow_;
    std::chrono::milliseconds interval_;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t ping_ = XCB_ATOM_NONE;
    mutable std::mutex lock_;
    Clock::time_point sentAt_;
    bool open_ = false;
    std::atomic<std::chrono::milliseconds> longest_{std::chrono::milliseconds(0)};
    std::atomic<int> answers_{0};
    std::atomic<bool> stopping_{false};
    std::thread watcher_;
};

} // namespace corvane::testing
