/*
 * Converts the background record and its dynamic pattern to and from JSON. Each function names its
 * members in one chain on a keyed reader or writer, and finish() gives the result for the whole
 * record. The background reaches the pattern's functions through its dynamicAttributes member.
 */
#include "CorvaneCore/model/snapshot/BackgroundAttributes.h"

namespace corvane {

DecodeStatus decodeValue(const Json& json, DynamicAttributes& value)
{
    KeyedReader in(json);
    // Stored files name patterns this record does not know; they fall back to the default pattern.
    value.dymanicType = DynamicAttributes::DynamicType::simplewaves;
    // Decoded into a local whose status is dropped, so a failed read neither touches the value nor
    // fails the record.
    if (const Json* member = in.member("dymanicType")) {
        DynamicAttributes::DynamicType type{};
        if (decodeValue(*member, type)) value.dymanicType = type;
    }
    // Reset first, so a record without a time reads as zero even into a reused value; a missing
    // primaryColor or customName keeps what the value held.
    value.time = MediaTime::zero();
    in("time", value.time)("primaryColor", value.primaryColor)("customName", value.customName);
    return in.finish();
}

Encoded encodeValue(const DynamicAttributes& value)
{
    KeyedWriter out;
    out("dymanicType", value.dymanicType)("time", value.time)("primaryColor", value.primaryColor)(
        "customName", value.customName);
    return std::move(out).finish();
}

DecodeStatus decodeValue(const Json& json, BackgroundAttributes& value)
{
    KeyedReader in(json);
    in("type", value.type)("color", value.color)("alpha", value.alpha)("borderAttributes", value.borderAttributes)(
        "gradientAttributes", value.gradientAttributes)("imageAttributes", value.imageAttributes)(
        "dynamicAttributes", value.dynamicAttributes);
    return in.finish();
}

Encoded encodeValue(const BackgroundAttributes& value)
{
    KeyedWriter out;
    out("type", value.type)("color", value.color)("alpha", value.alpha)("borderAttributes", value.borderAttributes)(
        "gradientAttributes", value.gradientAttributes)("imageAttributes", value.imageAttributes)(
        "dynamicAttributes", value.dynamicAttributes);
    return std::move(out).finish();
}

} // namespace corvane
