/*
 * Converts the key overlay's settings to and from JSON through a keyed reader and writer. The key
 * strings must match in both directions, or a stored setting would silently read back as its
 * default.
 */
#include "CorvaneCore/model/snapshot/HotKeyAttributes.h"

namespace corvane {

DecodeStatus decodeValue(const Json& json, HotKeyAttributes& value)
{
    KeyedReader in(json);
    in("showHotKey", value.showHotKey)("padding", value.padding)("position", value.position)("scale", value.scale)(
        "keyTheme", value.keyTheme);
    return in.finish();
}

Encoded encodeValue(const HotKeyAttributes& value)
{
    KeyedWriter out;
    out("showHotKey", value.showHotKey)("padding", value.padding)("position", value.position)("scale", value.scale)(
        "keyTheme", value.keyTheme);
    return std::move(out).finish();
}

} // namespace corvane
