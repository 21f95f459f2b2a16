#pragma once

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"
#include "CorvaneCore/model/values/Color.h"
#include "commons/geometry/Geometry.h"

namespace corvane {

// A drop shadow, moved by (size × cos angle, size × sin angle) with y pointing up. A shadow whose
// size and blur are both 0 or less stands for no shadow at all.
struct ShadowAttributes {
    Color color = Color::hex("#000000FF");
    wren::Point offset; // carried along; the displacement comes from angle and size
    double angle = 0;   // degrees
    double size = 0;    // points
    double blur = 0;    // radius in points
};

DecodeStatus decodeValue(const Json& json, ShadowAttributes& value);
Encoded encodeValue(const ShadowAttributes& value);

} // namespace corvane
