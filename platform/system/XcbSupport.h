#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// Small helpers over xcb shared by the clipboard's reader and its owner process. They use libc
// and the connection they are given, nothing else, so that a forked child may call them.
namespace corvane::x11 {

using Clock = std::chrono::steady_clock;

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
// A reply or event from xcb, which the caller frees.
template <class T>
using XcbPointer = std::unique_ptr<T, FreeDeleter>;

// The event's code without the flag of events sent by other clients.
inline std::uint8_t eventType(const xcb_generic_event_t& event)
{
    return event.response_type & 0x7f;
}

// The first queued or arriving event that `wanted` accepts; the others are dropped. None when the
// deadline passes, the connection breaks, or `stop` (a descriptor, when not -1) becomes readable.
template <class Predicate>
XcbPointer<xcb_generic_event_t> waitForEvent(xcb_connection_t* connection, Clock::time_point deadline, Predicate wanted,
                                             int stop = -1);

// Waits until the connection's descriptor or `stop` is readable, or the deadline passes.
void waitForInput(xcb_connection_t* connection, Clock::time_point deadline, int stop = -1);
// Whether the descriptor (when not -1) has something to read now.
bool isReadable(int descriptor);

std::vector<xcb_atom_t> internAtoms(xcb_connection_t* connection, std::initializer_list<std::string_view> names,
                                    bool onlyIfExists = false);
const xcb_screen_t* screenOf(xcb_connection_t* connection, int screenNumber);
// An unmapped input-only window that reports changes of its properties.
xcb_window_t createHiddenWindow(xcb_connection_t* connection, const xcb_screen_t& screen);
// The server's current time, learnt from the notification of an empty append to `property` of
// the window (which must report property changes). Selection requests need a real time.
std::optional<xcb_timestamp_t> serverTime(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property);

template <class Predicate>
XcbPointer<xcb_generic_event_t> waitForEvent(xcb_connection_t* connection, Clock::time_point deadline, Predicate wanted,
                                             int stop)
{
    xcb_flush(connection);
    for (;;) {
        while (XcbPointer<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
            if (wanted(*event)) return event;
        }
        if (xcb_connection_has_error(connection) || Clock::now() >= deadline || isReadable(stop)) return nullptr;
        waitForInput(connection, deadline, stop);
    }
}

} // namespace corvane::x11
