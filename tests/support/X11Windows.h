/*
 * Queries an X server over its own xcb connection for the root's child windows and the screen's
 * pixels, and sends windows close and move requests. The constructor connects, takes the first
 * screen and interns the atoms that the window listing reuses. A caller checks ready() first,
 * since listing windows and taking a screenshot read through screen_, which stays null when the
 * connection fails. Lookups wait for the server's reply; requestClose and moveWindow only flush,
 * so their effect may come after they return.
 */
#pragma once

#include <xcb/xcb.h>

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

// A top-level window as the X server knows it.
struct TopLevelWindow {
    xcb_window_t id = 0;
    // Stays empty unless the property holds exactly one 32-bit value.
    std::optional<std::uint32_t> pid; // _NET_WM_PID, set by toolkits
    // UTF-8 when it comes from _NET_WM_NAME, Latin-1 when it falls back to WM_NAME; empty when the
    // window has neither.
    std::string title;                // _NET_WM_NAME, else WM_NAME
    bool mapped = false;              // viewable
};

// Looks at the windows of an X server from outside, as a window manager would: the top-level
// windows with their process and title, and the screen's pixels.
class X11Windows {
public:
    explicit X11Windows(const std::string& display)
    {
        int screenNumber = 0;
        connection_ = xcb_connect(display.c_str(), &screenNumber);
        // xcb_connect returns a connection object even on failure, so the destructor disconnects
        // it in this case too.
        if (xcb_connection_has_error(connection_)) return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        pidAtom_ = atom("_NET_WM_PID");
        nameAtom_ = atom("_NET_WM_NAME");
        utf8Atom_ = atom("UTF8_STRING");
    }
    ~X11Windows() { xcb_disconnect(connection_); }
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    bool ready() const { return screen_ != nullptr; }

    std::vector<TopLevelWindow> topLevelWindows() const
    {
        std::vector<TopLevelWindow> windows;
        // The tree holds the root's direct children alone, in stacking order from the bottom up.
        // Under a window manager that reparents, these are its frames rather than the programs'
        // own windows.
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, screen_->root), nullptr));
        if (!tree) return windows;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index) {
            TopLevelWindow window;
            window.id = children[index];
            const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window.id), nullptr));
            // A window can be destroyed between the tree query and this one. The reply is then
            // null, and the window is still listed, as unmapped and without pid or title.
            window.mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            if (const auto pid = property(window.id, pidAtom_, XCB_ATOM_CARDINAL); pid.size() == 4)
                window.pid = *reinterpret_cast<const std::uint32_t*>(pid.data());
            window.title = property(window.id, nameAtom_, utf8Atom_);
            if (window.title.empty()) window.title = property(window.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            windows.push_back(std::move(window));
        }
        return windows;
    }

    // The first mapped top-level window of the process, if any.
    std::optional<TopLevelWindow> mappedWindowOf(std::uint32_t pid) const
    {
        // The first match is the lowest in the stacking order. A window without a pid matches no
        // process, as an empty optional never equals a number.
        for (auto& window : topLevelWindows())
            if (window.mapped && window.pid == pid) return window;
        return std::nullopt;
    }

    // Asks the window's program to close it, as a window manager's close button does.
    void requestClose(xcb_window_t window) const
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the server delivers the message to the client that created the
        // window, which decides for itself whether to close.
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

    // Moves the top-level window; with no window manager it goes straight there.
    void moveWindow(xcb_window_t window, int x, int y) const
    {
        // Negative coordinates survive the cast: -5 becomes 0xFFFFFFFB, and the server reads the
        // low 16 bits, 0xFFFB, as -5 again. The values must stand in the order of their mask bits,
        // x before y.
        const std::uint32_t position[] = {std::uint32_t(x), std::uint32_t(y)};
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
        xcb_flush(connection_);
    }

    // The whole screen, for a look at what a program shows.
    QImage screenshot() const
    {
        const auto width = screen_->width_in_pixels;
        const auto height = screen_->height_in_pixels;
        const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, 0, 0, width, height, ~0u),
            nullptr));
        // Format_RGB32 needs four bytes a pixel: a 1280 by 720 screen must give at least 3686400
        // bytes. A screen with 16-bit pixels gives half of that and yields a null image.
        if (!image || xcb_get_image_data_length(image.get()) < int(width) * height * 4) return {};
        // This QImage constructor only wraps the reply's buffer, which is freed on return, so the
        // deep copy is what makes the result outlive it.
        return QImage(xcb_get_image_data(image.get()), width, height, width * 4, QImage::Format_RGB32).copy();
    }

private:
    // xcb allocates replies with malloc, so they must go to free, not delete.
    template <class T>
    struct FreeReply {
        void operator()(T* reply) const { std::free(reply); }
    };
    template <class T>
    using Reply = std::unique_ptr<T, FreeReply<T>>;

    xcb_atom_t atom(const char* name) const
    {
        // The 0 asks the server to create a missing atom, so XCB_ATOM_NONE comes back only when
        // the request itself fails.
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::string(name).size()), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    std::string property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        // The length counts 32-bit units, so at most 4096 bytes are read and a longer value is cut
        // there. If the property has another type than asked for, the server returns no bytes and
        // the result is empty.
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, name, type, 0, 1024), nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE) return {};
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        return std::string(bytes, std::size_t(xcb_get_property_value_length(reply.get())));
    }

    xcb_connection_t* connection_ = nullptr;
    // Points into the setup data that the connection owns: never freed here, and invalid once
    // disconnected.
    xcb_screen_t* screen_ = nullptr;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    xcb_atom_t nameAtom_ = XCB_ATOM_NONE;
    xcb_atom_t utf8Atom_ = XCB_ATOM_NONE;
};

} // namespace corvane::testing
