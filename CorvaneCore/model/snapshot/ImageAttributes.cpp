/*
 * Converts a picture's placement and its rotation and tilt to and from JSON. The placement record
 * nests the effects record under imageEffectsAttributes, so reading or writing a placement also
 * runs the effects functions.
 */
#include "CorvaneCore/model/snapshot/ImageAttributes.h"

namespace corvane {

DecodeStatus decodeValue(const Json& json, ImageEffectsAttributes& value)
{
    KeyedReader in(json);
    in("rotation", value.rotation)("perpectivePoint", value.perpectivePoint);
    return in.finish();
}

Encoded encodeValue(const ImageEffectsAttributes& value)
{
    KeyedWriter out;
    out("rotation", value.rotation)("perpectivePoint", value.perpectivePoint);
    return std::move(out).finish();
}

DecodeStatus decodeValue(const Json& json, ImageAttributes& value)
{
    KeyedReader in(json);
    // A missing image leaves the optional as it was, which in a fresh value is absent. The
    // shadow's settings are read whether or not drawShadow is set, so switching it off does not
    // lose them.
    in("image", value.image)("padding", value.padding)("drawShadow", value.drawShadow)(
        "shadowAttributes", value.shadowAttributes)("borderAttributes", value.borderAttributes)(
        "imageEffectsAttributes", value.imageEffectsAttributes);
    return in.finish();
}

Encoded encodeValue(const ImageAttributes& value)
{
    KeyedWriter out;
    out("image", value.image)("padding", value.padding)("drawShadow", value.drawShadow)(
        "shadowAttributes", value.shadowAttributes)("borderAttributes", value.borderAttributes)(
        "imageEffectsAttributes", value.imageEffectsAttributes);
    return std::move(out).finish();
}

} // namespace corvane
