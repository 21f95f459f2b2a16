#pragma once

#include "platform/capture/CaptureInputError.h"
#include "platform/capture/X11Session.h"

#include <QRect>

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace corvane {

// A display that can be recorded: a RandR output that shows part of the screen.
struct ScreenDisplay {
    std::uint32_t displayId = 0; // the RandR output id
    QRect bounds;                // its CRTC's rectangle in global screen coordinates (y down)

    bool operator==(const ScreenDisplay&) const = default;
};

// The session's displays in the server's order of outputs.
std::expected<std::vector<ScreenDisplay>, CaptureInputError> screenDisplays(
    const X11Session& session = X11Session::fromEnvironment());

// The main display: the RandR primary output, else the first display; none without displays.
std::optional<ScreenDisplay> mainDisplay(const X11Session& session = X11Session::fromEnvironment());

namespace x11 {
// Asks for the RandR version whose requests the queries below use; false without RandR.
bool announceRandr(xcb_connection_t* connection);
std::vector<ScreenDisplay> readDisplays(xcb_connection_t* connection, std::uint32_t root);
// The bounds of one output; none when the id is no output or the output shows nothing.
std::optional<QRect> readDisplayBounds(xcb_connection_t* connection, std::uint32_t root, std::uint32_t displayId);
// The primary output, when the server names one that shows something.
std::optional<ScreenDisplay> readPrimaryDisplay(xcb_connection_t* connection, std::uint32_t root);
} // namespace x11

} // namespace corvane
