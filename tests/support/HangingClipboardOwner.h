/*
 * Claims the CLIPBOARD selection on an X server and leaves programs that ask for it waiting. The
 * constructor connects, creates a window, takes the selection and asks the server who owns it,
 * then hands the connection to a thread that reads the selection requests and counts them. The
 * stop flag and the counters are atomic, as the test and the thread both use them. The destructor
 * raises the flag, joins the thread and only then closes the connection the thread was reading.
 */
#pragma once

// A program that takes the X clipboard and then never gives what it holds: it answers nothing at
// all, or only the list of the types it claims to offer. Runs on a thread and a connection of its
// own, so the test may block meanwhile.

#include <xcb/xcb.h>

#include <poll.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace corvane::testing {

class HangingClipboardOwner {
public:
    enum class Answers { nothing, typesOnly };

    HangingClipboardOwner(const std::string& display, Answers answers) : answers_(answers)
    {
        int screenNumber = 0;
        connection_ = xcb_connect(display.c_str(), &screenNumber);
        // Without a connection no thread starts, so owns() stays false and the destructor has
        // nothing to join.
        if (xcb_connection_has_error(connection_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, 0, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = atom("CLIPBOARD");
        targets_ = atom("TARGETS");
        offered_ = {targets_, atom("UTF8_STRING"), atom("text/plain;charset=utf-8"), atom("image/png")};
        xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
        // Waiting for this reply also sends the requests queued above, and the server has handled
        // the claim by the time it answers, so owns() is settled when the constructor returns.
        const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr),
            &std::free);
        owns_ = owner && owner->owner == window_;
        serving_ = std::thread([this] { serve(); });
    }
    ~HangingClipboardOwner()
    {
        done_ = true;
        if (serving_.joinable()) serving_.join();
        xcb_disconnect(connection_);
    }
    HangingClipboardOwner(const HangingClipboardOwner&) = delete;
    HangingClipboardOwner& operator=(const HangingClipboardOwner&) = delete;

    bool owns() const { return owns_; }
    // How many times a program asked for the list of types, and for content.
    int typeRequests() const { return typeRequests_; }
    int contentRequests() const { return contentRequests_; }

private:
    xcb_atom_t atom(const char* name) const
    {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::uint16_t(std::char_traits<char>::length(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    void serve()
    {
        while (!done_) {
            pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
            // The timeout lets the loop look at done_ about every 50 ms even when no request
            // comes, which keeps the join in the destructor short.
            poll(&descriptor, 1, 50);
            // Runs after a timeout too, since xcb may have queued events while the constructor was
            // reading its replies, and those no longer make the descriptor readable.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                // The top bit only marks an event sent by a client, so it is masked off: 0x9e &
                // 0x7f gives 0x1e, a selection request.
                if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                    request(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
                std::free(event);
            }
            if (xcb_connection_has_error(connection_)) return;
        }
    }

    void request(const xcb_selection_request_event_t& asked)
    {
        // Whatever is not TARGETS counts as content, even a type missing from offered_.
        if (asked.target != targets_) {
            ++contentRequests_;
            return; // never answered
        }
        ++typeRequests_;
        if (answers_ == Answers::nothing) return;
        // The list has to be in the requestor's property before the notification goes out, because
        // the requestor reads it on that signal.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, asked.requestor, asked.property, XCB_ATOM_ATOM, 32,
                            std::uint32_t(offered_.size()), offered_.data());
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = asked.time;
        notify.requestor = asked.requestor;
        notify.selection = asked.selection;
        notify.target = asked.target;
        notify.property = asked.property;
        xcb_send_event(connection_, 0, asked.requestor, 0, reinterpret_cast<const char*>(&notify));
        xcb_flush(connection_);
    }

    const Answers answers_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    std::vector<xcb_atom_t> offered_;
    bool owns_ = false;
    std::atomic<bool> done_ = false;
    std::atomic<int> typeRequests_ = 0;
    std::atomic<int> contentRequests_ = 0;
    std::thread serving_;
};

} // namespace corvane::testing
