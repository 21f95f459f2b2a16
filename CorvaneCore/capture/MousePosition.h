#pragma once

#include "commons/geometry/Point.h"
#include "platform/media/RationalTime.h"

namespace corvane {

// Where the mouse was at a recorded frame; the time is relative to the first entry.
struct MousePosition {
    RationalTime time;
    wren::Point location; // frame pixels from the top-left corner

    bool operator==(const MousePosition&) const = default;
};

} // namespace corvane
