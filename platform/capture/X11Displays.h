#pragma once

#include "platform/capture/CaptureInputError.h"
#include "platform/capture/X11Session.h"

#include <QRect>

#include <cstdint>
#include <expected>
#include <functional>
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

// The session's displays, the main display first, then the others in the server's order of
// outputs: where a window lies on several, the main one is its screen.
std::expected<std::vector<ScreenDisplay>, CaptureInputError> screenDisplays(
    const X11Session& session = X11Session::fromEnvironment());

// What the displays are read from: the X server's RandR outputs, or a stand-in in tests.
struct DisplayReading {
    std::function<std::vector<ScreenDisplay>()> displays; // in the server's order of outputs
    std::function<std::optional<std::uint32_t>()> primaryOutput;
};
// The displays read, the main display first.
std::vector<ScreenDisplay> screenDisplays(const DisplayReading& reading);

// The main display: the RandR primary output, else the first display; none without displays.
std::optional<ScreenDisplay> mainDisplay(const X11Session& session = X11Session::fromEnvironment());

// The displays in the server's order with the main one moved to the front: the primary output
// when it is among them, else the first.
std::vector<ScreenDisplay> mainDisplayFirst(std::vector<ScreenDisplay> displays, std::optional<std::uint32_t> primaryId);

namespace x11 {
// Asks for the RandR version whose requests the queries below use; false without RandR.
bool announceRandr(xcb_connection_t* connection);
std::vector<ScreenDisplay> readDisplays(xcb_connection_t* connection, std::uint32_t root);
// The bounds of one output; none when the id is no output or the output shows nothing.
std::optional<QRect> readDisplayBounds(xcb_connection_t* connection, std::uint32_t root, std::uint32_t displayId);
// The primary output's id, when the server names one.
std::optional<std::uint32_t> readPrimaryOutput(xcb_connection_t* connection, std::uint32_t root);
} // namespace x11

} // namespace corvane
