/*
 * Reads and writes a shadow as a JSON object of five keys; both functions list the same names, so
 * a key changed in one must change in the other.
 */
#include "CorvaneCore/model/snapshot/ShadowAttributes.h"

namespace corvane {

DecodeStatus decodeValue(const Json& json, ShadowAttributes& value)
{
    KeyedReader in(json);
    in("color", value.color)("offset", value.offset)("angle", value.angle)("size", value.size)("blur", value.blur);
    return in.finish();
}

Encoded encodeValue(const ShadowAttributes& value)
{
    KeyedWriter out;
    out("color", value.color)("offset", value.offset)("angle", value.angle)("size", value.size)("blur", value.blur);
    return std::move(out).finish();
}

} // namespace corvane
