#pragma once

#include "CorvaneCore/composition/EasingFunction.h"
#include "CorvaneCore/model/coding/StoredAlike.h"
#include "CorvaneCore/model/coding/ValueCoding.h"
#include "CorvaneCore/model/values/MediaTime.h"
#include "commons/geometry/Geometry.h"

#include <map>
#include <string>
#include <vector>

namespace corvane {

// One timed effect of a movie. Every kind shares this layout and reads only the lists it needs;
// rectangles and points are fractions of the frame's width and height.
struct EffectAttributes {
    std::string effectName; // the text of an EffectType; any other name gives no effect
    MediaTime startTime{0, 1};
    MediaTime duration{0, 1}; // applied from startTime to startTime + duration, both included
    MediaTime enterDuration{0, 1};
    MediaTime exitDuration{0, 1};
    EasingFunction enterTimingFunction = EasingFunction::none;
    EasingFunction exitTimingFunction = EasingFunction::none;
    std::vector<wren::Rect> rectValues;
    std::vector<wren::Point> pointValues;
    std::vector<double> floatValues;
    std::map<std::string, std::string> properties;
};

DecodeStatus decodeValue(const Json& json, EffectAttributes& value);
Encoded encodeValue(const EffectAttributes& value);
// Field by field, as encodeValue writes them (StoredAlike.h).
bool storedAlike(const EffectAttributes& one, const EffectAttributes& other);

} // namespace corvane
