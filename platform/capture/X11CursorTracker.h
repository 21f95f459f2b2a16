#pragma once

#include "platform/capture/MouseAndKeyboardAttachment.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>

namespace corvane::x11 {

// The pointer's current cursor image from XFixes. The image is fetched only when the server
// reports that the cursor changed; frames that show the same cursor share one CursorShape.
class CursorTracker {
public:
    // The connection must have announced XFixes 2 or later.
    CursorTracker(xcb_connection_t* connection, xcb_window_t root);

    // Takes the events of the connection that concern the cursor; true when it was one.
    bool handle(const xcb_generic_event_t& event);
    // The cursor shown now; none when the server gave no image.
    std::shared_ptr<const CursorShape> current();

private:
    void fetch();

    xcb_connection_t* connection_;
    std::uint8_t notifyEvent_ = 0;
    bool stale_ = true;
    std::uint32_t serial_ = 0;
    std::shared_ptr<const CursorShape> shape_;
};

// Announces the XFixes version whose cursor requests the tracker uses; false without XFixes.
bool announceXFixes(xcb_connection_t* connection);

} // namespace corvane::x11
