/*
 * An event of whatever kind makes the kept list stale: the constructor subscribes to those of the
 * root window, and windows() drains them before deciding whether to query again on the same
 * connection.
 */
#include "platform/capture/StackedWindowsWatch.h"

#include <cstdlib>

namespace corvane {

StackedWindowsWatch::StackedWindowsWatch(const X11Session& session)
{
    auto connection = x11::connectForCapture(session);
    if (!connection) return;
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection->get(), connection->root(), XCB_CW_EVENT_MASK, &events);
    connection_ = std::move(*connection);
}

bool StackedWindowsWatch::changedSinceLastAsked()
{
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->get())) {
        changed = true;
        std::free(event);
    }
    return changed;
}

std::optional<std::vector<StackedWindow>> StackedWindowsWatch::windows()
{
    if (!connection_) return std::nullopt;
    // Events come before the answers that follow them: a change made before this call is seen.
    xcb_flush(connection_->get());
    // The queue is drained first, even with no list kept; a failed query leaves known_ empty, so
    // the next call asks again.
    if (!changedSinceLastAsked() && known_) return known_;
    known_ = stackedWindows(connection_->get(), connection_->root());
    return known_;
}

} // namespace corvane
