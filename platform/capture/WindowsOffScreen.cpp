#include "platform/capture/WindowsOffScreen.h"

#include "platform/capture/X11Connection.h"
#include "platform/system/XcbSupport.h"

#include <algorithm>

namespace corvane {
namespace {

using x11::XcbPointer;

// The window whose unmapping or end an event reports; none for other events.
std::optional<xcb_window_t> windowLeaving(const xcb_generic_event_t& event)
{
    switch (x11::eventType(event)) {
    case XCB_UNMAP_NOTIFY: return reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
    case XCB_DESTROY_NOTIFY: return reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
    default: return std::nullopt;
    }
}

} // namespace

std::optional<std::uint32_t> topLevelWindowOf(xcb_connection_t* connection, std::uint32_t root, std::uint32_t window)
{
    for (;;) {
        const XcbPointer<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree) return std::nullopt;
        if (tree->parent == root || tree->parent == XCB_NONE) return window;
        window = tree->parent;
    }
}

bool waitUntilOffScreen(const std::vector<std::uint32_t>& windows, std::chrono::milliseconds deadline,
                        const X11Session& session)
{
    const auto until = x11::Clock::now() + deadline;
    const auto connection = x11::connectForCapture(session);
    if (!connection) return false;
    xcb_connection_t* c = connection->get();

    // Told of every change first, then asked: a window leaving in between is not missed.
    std::vector<xcb_window_t> watched;
    for (const std::uint32_t window : windows) {
        const auto top = topLevelWindowOf(c, connection->root(), window);
        if (!top || std::ranges::find(watched, *top) != watched.end()) continue;
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, *top, XCB_CW_EVENT_MASK, &mask);
        watched.push_back(*top);
    }
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    for (const xcb_window_t top : watched) asked.push_back(xcb_get_window_attributes(c, top));
    std::vector<xcb_window_t> shown;
    for (std::size_t index = 0; index < watched.size(); ++index) {
        const XcbPointer<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, asked[index], nullptr));
        if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED) shown.push_back(watched[index]);
    }

    while (!shown.empty()) {
        const auto event = x11::waitForEvent(c, until, [&](const xcb_generic_event_t& arrived) {
            const auto leaving = windowLeaving(arrived);
            return leaving && std::ranges::find(shown, *leaving) != shown.end();
        });
        if (!event) return false;
        std::erase(shown, *windowLeaving(*event));
    }
    return !xcb_connection_has_error(c);
}

} // namespace corvane
