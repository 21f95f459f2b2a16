#pragma once

#include "CorvaneCore/capture/Modifiers.h"
#include "commons/geometry/Point.h"
#include "commons/geometry/Size.h"
#include "platform/media/RationalTime.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

// The input state of a recording at one moment, as the frame renderer draws it.
struct InputInfos {
    RationalTime time; // relative to the first entry
    wren::Point mouseLocation;
    std::int64_t mouseButtonState = 0;
    std::optional<QImage> cursorImage;
    wren::Size cursorSize;
    wren::Point cursorHotSpot;
    Modifiers modifiers;
    std::string key;
};

} // namespace corvane
