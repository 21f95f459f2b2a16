#pragma once

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"
#include "CorvaneCore/model/snapshot/BorderAttributes.h"
#include "CorvaneCore/model/snapshot/ShadowAttributes.h"
#include "CorvaneCore/model/values/Image.h"
#include "CorvaneCore/model/values/Padding.h"
#include "commons/geometry/Geometry.h"

#include <optional>

namespace corvane {

// Rotation and perspective tilt of a picture.
struct ImageEffectsAttributes {
    double rotation = 0; // degrees
    // Tilt about the vertical (x) and horizontal (y) axis, each -1...1; one unit is 20 degrees.
    // The key keeps the spelling of the stored files.
    wren::Point perpectivePoint;
};

// How a picture is set on the canvas: the content of a snapshot, or a background picture.
struct ImageAttributes {
    std::optional<Image> image; // absent unless the picture travels with its attributes
    Padding padding = Padding(0);
    bool drawShadow = false;
    ShadowAttributes shadowAttributes;
    BorderAttributes borderAttributes;
    ImageEffectsAttributes imageEffectsAttributes;
};

DecodeStatus decodeValue(const Json& json, ImageEffectsAttributes& value);
Encoded encodeValue(const ImageEffectsAttributes& value);

DecodeStatus decodeValue(const Json& json, ImageAttributes& value);
Encoded encodeValue(const ImageAttributes& value);

} // namespace corvane
