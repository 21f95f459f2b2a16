#pragma once

#include "CorvaneCore/capture/Modifiers.h"
#include "CorvaneCore/model/values/Image.h"
#include "CorvaneCore/model/values/MediaTime.h"
#include "commons/geometry/Point.h"
#include "commons/geometry/Size.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// The look of one cursor: its pictures (the last one is drawn) and its hot spot in points.
struct CursorImage {
    std::vector<Image> images;
    wren::Point hotSpot;
};

// The input state at one recorded main-video frame.
struct InputEntry {
    MediaTime time; // the frame's presentation time on the capture clock
    wren::Point mouseLocation; // frame pixels from the top-left corner; (0, 0) when unknown
    std::int64_t mouseButtonState = 0;
    std::string cursorString; // the key of the cursor in the metadata's cursors; empty without one
    wren::Size cursorSize;    // points
    double cursorScale = 1.0;
    Modifiers modifiers;
    std::string key;              // the text shown for the key pressed; empty without one
    std::uint16_t keyCode = 0;    // 0: no key
};

// Every member is required, in both records ("timeScale" of "time" excepted).
DecodeStatus decodeValue(const Json& json, CursorImage& value);
Encoded encodeValue(const CursorImage& value);
DecodeStatus decodeValue(const Json& json, InputEntry& value);
Encoded encodeValue(const InputEntry& value);

} // namespace corvane
